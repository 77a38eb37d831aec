/*
 * Exercises coroutine tasks that belong to a Behaviour. StartTask runs a body at once up to its
 * first wait, and frames driven by Step or StepFrames resume it when that wait is over. Steps are
 * recorded mostly as frame numbers, which begin at 0 before the first Step, so the expected lists
 * state exactly when each resume happened. The tests go through the kinds of wait, sub-tasks and
 * exceptions, then the ways to stop a task, and last the order among several tasks. A lambda that
 * captures must outlive its coroutine, which is why such lambdas are named locals.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include <brio/engine/frame_task.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/time.h>
#include <brio/engine/weak.h>
#include <brio/schedule/wait_run_on_thread.h>
#include <brio/testing/engine_fixture.h>
#include <brio/testing/log_capture.h>

using namespace brio::engine;
using ::testing::ElementsAre;

namespace {

struct Host : Behaviour {};

// A wait object the test opens by hand.
struct Gate {
  bool open = false;
  // The task stays suspended while this returns true.
  bool keepWaiting() const { return !open; }
};

}  // namespace

class FrameTasks : public brio::test::EngineFixture {
 protected:
  SceneObject* object = SceneObject::Create("host");
  // Uses object in its initializer, so it has to be declared after it.
  Host* host = object->Attach<Host>();
  // Frame numbers at which each step of a task was reached.
  std::vector<int> marks;
  void Mark() { marks.push_back(Time::frameCount()); }
};

TEST_F(FrameTasks, RunsAtOnceUpToTheFirstWaitThenOncePerFrame) {
  auto task = [this]() -> FrameTask {
    Mark();
    co_await NextFrame{};
    Mark();
    co_await NextFrame{};
    Mark();
  };
  Step();
  TaskHandle handle = host->StartTask(task());
  // One Step has already run, so the part before the first wait is marked with frame 1, before any
  // further frame.
  EXPECT_THAT(marks, ElementsAre(1));
  EXPECT_TRUE(host->IsTaskRunning(handle));
  StepFrames(2);
  EXPECT_THAT(marks, ElementsAre(1, 2, 3));
  EXPECT_FALSE(host->IsTaskRunning(handle));
}

TEST_F(FrameTasks, GameTimeWaitsFollowTheScaledClockAndRealTimeWaitsDoNot) {
  Time::set_timeScale(0.5f);
  auto game = [this]() -> FrameTask {
    co_await GameSeconds{0.25f};
    Mark();
  };
  auto real = [this]() -> FrameTask {
    co_await RealSeconds{0.25f};
    // Negated so that the shared list shows which of the two tasks was resumed.
    marks.push_back(-Time::frameCount());
  };
  host->StartTask(game());
  host->StartTask(real());
  StepFrames(4, 0.125f);  // game time advances 0.0625 per frame, real time 0.125
  // The game wait needs 0.25 / 0.0625 = 4 frames and the real one 0.25 / 0.125 = 2. These
  // fractions are exact in binary, so rounding cannot shift a resume by a frame.
  EXPECT_THAT(marks, ElementsAre(-2, 4));
}

TEST_F(FrameTasks, ZeroSecondWaitsStillLastOneFrame) {
  auto task = [this]() -> FrameTask {
    co_await GameSeconds{0.0f};
    Mark();
    // A negative time counts as already over, yet it still costs a frame like the zero wait before
    // it.
    co_await RealSeconds{-1.0f};
    Mark();
  };
  host->StartTask(task());
  EXPECT_TRUE(marks.empty());
  StepFrames(2);
  EXPECT_THAT(marks, ElementsAre(1, 2));
}

TEST_F(FrameTasks, EndOfFrameWaitsResumeAfterRenderingOfTheSameFrame) {
  std::vector<std::string> order;
  Engine::AddRenderer([&] { order.push_back("render" + std::to_string(Time::frameCount())); });
  struct Driver : Behaviour {
    std::vector<std::string>* order;
    void OnUpdate() override {
      // Without this the second frame would start another task and add a further "end2".
      if (Time::frameCount() != 1) return;
      // This closure is a temporary that is gone when StartTask returns, while the coroutine lives
      // on. It therefore captures nothing and receives the list as a parameter, which is kept in
      // the coroutine's own frame.
      StartTask([](std::vector<std::string>& out) -> FrameTask {
        co_await EndOfFrame{};
        out.push_back("end" + std::to_string(Time::frameCount()));
        co_await EndOfFrame{};  // already in the end step: the next frame's
        out.push_back("end" + std::to_string(Time::frameCount()));
      }(*order));
    }
  };
  object->Attach<Driver>()->order = &order;
  StepFrames(2);
  EXPECT_THAT(order, ElementsAre("render1", "end1", "render2", "end2"));
}

TEST_F(FrameTasks, EndOfFrameRequestedBetweenFramesWaitsForTheNextFrame) {
  auto task = [this]() -> FrameTask {
    co_await EndOfFrame{};
    Mark();
  };
  // Moves past frame 1, so the wait begins after that frame's end step and must not be satisfied
  // by it.
  Step();
  host->StartTask(task());
  Step();
  EXPECT_THAT(marks, ElementsAre(2));
}

TEST_F(FrameTasks, ConditionIsPolledEachFrameFromTheNextOne) {
  int polls = 0;
  bool ready = true;
  auto task = [&]() -> FrameTask {
    co_await Until([&] {
      ++polls;
      return ready && Time::frameCount() >= 3;
    });
    Mark();
  };
  host->StartTask(task());
  // The condition is not consulted when the wait begins, although ready is already true.
  EXPECT_EQ(polls, 0);
  StepFrames(4);
  // Polled in frames 1, 2 and 3; the third poll succeeds, so frame 4 does not ask again.
  EXPECT_EQ(polls, 3);
  EXPECT_THAT(marks, ElementsAre(3));
}

TEST_F(FrameTasks, WaitObjectsByReferenceAndBySharedPointerResumeTheFrameAfterTheyOpen) {
  Gate gate;
  auto shared = std::make_shared<Gate>();
  auto byReference = [&]() -> FrameTask {
    co_await gate;
    Mark();
  };
  // The pointer is a by-value parameter, so the suspended coroutine owns a share of the gate.
  auto byPointer = [&](std::shared_ptr<Gate> wait) -> FrameTask {
    co_await wait;
    marks.push_back(-Time::frameCount());
  };
  host->StartTask(byReference());
  host->StartTask(byPointer(shared));
  // Watches the gate without owning it. If the task did not keep it alive, the lock below would
  // return null.
  std::weak_ptr<Gate> sharedAlive = shared;
  shared.reset();  // the task keeps it alive while waiting
  StepFrames(2);
  EXPECT_TRUE(marks.empty());
  gate.open = true;
  sharedAlive.lock()->open = true;
  Step();
  EXPECT_THAT(marks, ElementsAre(3, -3));
  // The finished task released its frame, and with it the last share of the gate.
  EXPECT_TRUE(sharedAlive.expired());
}

TEST_F(FrameTasks, WaitRunOnThreadResumesTheTaskAfterTheActionEnded) {
  // Atomic because the worker thread reads it while the test thread sets it. Holding the worker
  // back makes the "unset" check independent of thread timing.
  std::atomic<bool> release{false};
  std::string error = "unset";
  auto task = [&]() -> FrameTask {
    auto wait = brio::WaitRunOnThread::Get([&] {
      while (!release.load()) std::this_thread::yield();
      throw std::runtime_error("disk full");
    });
    co_await wait;
    // The exception does not cross into the task; the wait object hands over its text once the
    // action has ended.
    error = wait->error();
  };
  brio::test::LogCapture log;
  TaskHandle handle = host->StartTask(task());
  StepFrames(3);
  EXPECT_EQ(error, "unset");
  // When the worker notices this is up to the scheduler, so the test steps until the task ends
  // instead of counting frames.
  release = true;
  while (host->IsTaskRunning(handle)) Step();
  EXPECT_EQ(error, "disk full");
}

TEST_F(FrameTasks, SubTasksRunInsideTheOuterTaskWhichResumesWhenTheyFinish) {
  std::vector<std::string> steps;
  auto inner = [&](std::string name) -> FrameTask {
    steps.push_back(name + "@" + std::to_string(Time::frameCount()));
    co_await NextFrame{};
    steps.push_back(name + " done@" + std::to_string(Time::frameCount()));
  };
  auto outer = [&]() -> FrameTask {
    co_await SubTask(inner("first"));
    co_await SubTask(inner("second"));
    steps.push_back("outer done@" + std::to_string(Time::frameCount()));
  };
  host->StartTask(outer());
  StepFrames(3);
  // Handing over costs no frame: the second sub-task starts in frame 1, where the first finished,
  // and the outer task goes on in frame 2, where the second did.
  EXPECT_THAT(steps, ElementsAre("first@0", "first done@1", "second@1", "second done@2", "outer done@2"));
}

TEST_F(FrameTasks, ASubTaskFailureReachesTheOuterTaskWhichMayCatchIt) {
  auto failing = []() -> FrameTask {
    co_await NextFrame{};
    throw std::runtime_error("inner failed");
  };
  std::string caught;
  auto outer = [&]() -> FrameTask {
    try {
      // The inner exception is thrown again at this wait, so an ordinary try block around it is
      // enough.
      co_await SubTask(failing());
    } catch (const std::runtime_error& error) {
      caught = error.what();
    }
  };
  host->StartTask(outer());
  Step();
  EXPECT_EQ(caught, "inner failed");
}

TEST_F(FrameTasks, AnEscapingExceptionIsLoggedAndEndsOnlyThatTask) {
  brio::test::LogCapture log;
  auto failing = []() -> FrameTask {
    co_await NextFrame{};
    throw std::runtime_error("task failed");
  };
  auto steady = [this]() -> FrameTask {
    for (;;) {
      co_await NextFrame{};
      Mark();
    }
  };
  TaskHandle bad = host->StartTask(failing());
  TaskHandle good = host->StartTask(steady());
  // The second frame shows that the steady task goes on and that the failure is logged once, not
  // once per frame.
  StepFrames(2);
  EXPECT_FALSE(host->IsTaskRunning(bad));
  EXPECT_TRUE(host->IsTaskRunning(good));
  EXPECT_THAT(marks, ElementsAre(1, 2));
  auto exceptions = log.OfType(LogType::Exception);
  ASSERT_EQ(exceptions.size(), 1u);
  EXPECT_EQ(exceptions[0].text, "task failed");
}

// Stopping, in every way a task can be stopped; each destroys the coroutine
// (its locals are destroyed), nested sub-tasks included.
struct StopCase {
  const char* name;
  // A plain function pointer, so the lambdas in the list below cannot capture and receive all they
  // need as arguments.
  void (*stop)(SceneObject& object, Host& host, TaskHandle handle);
};

class FrameTaskStops : public FrameTasks, public ::testing::WithParamInterface<StopCase> {};

TEST_P(FrameTaskStops, StopDestroysTheTaskAndItsSubTasks) {
  auto outerAlive = std::make_shared<int>(0);
  auto innerAlive = std::make_shared<int>(0);
  // The watchers are made before the pointers are moved into the coroutines. After that the
  // coroutine frames are the only owners, so an expired watcher proves that its frame was
  // destroyed.
  std::weak_ptr<int> outerWatch = outerAlive, innerWatch = innerAlive;
  int resumes = 0;
  auto inner = [&resumes](std::shared_ptr<int> keep) -> FrameTask {
    for (;;) {
      co_await NextFrame{};
      ++resumes;
      (void)keep;
    }
  };
  auto outer = [&](std::shared_ptr<int> keep) -> FrameTask {
    // Runs during StartTask, since the outer body begins at once; by the first Step both tasks are
    // suspended, one inside the other.
    co_await SubTask(inner(std::move(innerAlive)));
    (void)keep;
  };
  TaskHandle handle = host->StartTask(outer(std::move(outerAlive)));
  Step();
  EXPECT_EQ(resumes, 1);
  // Two of the ways destroy the host, so afterwards it may only be reached through this link.
  Weak<Host> hostLink = host;
  GetParam().stop(*object, *host, handle);
  EXPECT_TRUE(outerWatch.expired());
  EXPECT_TRUE(innerWatch.expired());
  if (hostLink) {
    EXPECT_FALSE(hostLink->IsTaskRunning(handle));
  }
  StepFrames(2);
  EXPECT_EQ(resumes, 1);
}

// Each way becomes a test of its own, named by the last lambda; GoogleTest needs these names to be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Ways, FrameTaskStops,
    ::testing::Values(StopCase{"ByHandle", [](SceneObject&, Host& host, TaskHandle handle) { host.StopTask(handle); }},
                      StopCase{"AllOfTheBehaviour", [](SceneObject&, Host& host, TaskHandle) { host.StopAllTasks(); }},
                      StopCase{"DisablingTheBehaviour",
                               [](SceneObject&, Host& host, TaskHandle) { host.set_enabled(false); }},
                      StopCase{"DeactivatingTheObject",
                               [](SceneObject& object, Host&, TaskHandle) { object.set_ownActive(false); }},
                      StopCase{"DestroyingTheBehaviour", [](SceneObject&, Host& host, TaskHandle) { DestroyNow(&host); }},
                      StopCase{"DestroyingTheObject",
                               [](SceneObject& object, Host&, TaskHandle) { DestroyNow(&object); }}),
    [](const ::testing::TestParamInfo<StopCase>& stopCase) { return std::string(stopCase.param.name); });

TEST_F(FrameTasks, ATaskThatDisablesItsOwnBehaviourEndsAtItsNextWait) {
  auto task = [this]() -> FrameTask {
    co_await NextFrame{};
    // A coroutine cannot be destroyed while it is executing, so the stop takes effect when it next
    // suspends.
    host->set_enabled(false);
    Mark();  // the running step completes
    co_await NextFrame{};
    Mark();
  };
  TaskHandle handle = host->StartTask(task());
  StepFrames(3);
  EXPECT_THAT(marks, ElementsAre(1));
  EXPECT_FALSE(host->IsTaskRunning(handle));
}

TEST_F(FrameTasks, ATaskDestroyingItsOwnObjectIsSafe) {
  Weak<SceneObject> link = object;
  auto task = [this]() -> FrameTask {
    co_await NextFrame{};
    DestroyNow(object);
    // Only the fixture is touched from here on; object and host point at destroyed things.
    Mark();
    co_await NextFrame{};
    Mark();
  };
  host->StartTask(task());
  StepFrames(2);
  EXPECT_FALSE(link);
  EXPECT_THAT(marks, ElementsAre(1));
}

TEST_F(FrameTasks, ATaskStartedInTheCreationHookRunsAndStopsWithItsBehaviour) {
  struct Starter : Behaviour {
    int steps = 0;
    void OnCreate() override {
      // The counter belongs to the Starter, as does the task, so the reference is not used after
      // the counter is gone. The task starts inside Attach, which is why one step is counted
      // before any frame.
      StartTask([](int& count) -> FrameTask {
        for (;;) {
          ++count;
          co_await NextFrame{};
        }
      }(steps));
    }
  };
  Starter* starter = object->Attach<Starter>();
  EXPECT_EQ(starter->steps, 1);
  Step();
  EXPECT_EQ(starter->steps, 2);
  starter->set_enabled(false);
  Step();
  EXPECT_EQ(starter->steps, 2);
}

TEST_F(FrameTasks, StartingOnAnInactiveBehaviourIsRefusedAndLogged) {
  brio::test::LogCapture log;
  host->set_enabled(false);
  bool ran = false;
  auto task = [&]() -> FrameTask {
    ran = true;
    // Makes the lambda a coroutine although it has no wait. An accepted task would run this body
    // at once, so ran staying false shows that the refusal came first.
    co_return;
  };
  TaskHandle handle = host->StartTask(task());
  EXPECT_FALSE(handle.valid());
  EXPECT_FALSE(ran);
  EXPECT_EQ(log.OfType(LogType::Error).size(), 1u);
}

TEST_F(FrameTasks, TasksResumeInStartOrderAndTasksStartedByTasksWaitTheirTurn) {
  std::vector<std::string> order;
  auto child = [&]() -> FrameTask {
    order.push_back("child start");
    co_await NextFrame{};
    order.push_back("child");
  };
  auto parentTask = [&]() -> FrameTask {
    co_await NextFrame{};
    order.push_back("parent");
    host->StartTask(child());
    co_await NextFrame{};
    order.push_back("parent again");
  };
  auto second = [&]() -> FrameTask {
    for (int i = 0; i < 2; ++i) {
      co_await NextFrame{};
      order.push_back("second");
    }
  };
  host->StartTask(parentTask());
  host->StartTask(second());
  StepFrames(2);
  // Frame 1 runs the parent, the child's first part nested inside it, and then second. The child
  // joined the line after second, so it resumes last in frame 2, even though it began its wait
  // before the parent began its own second one.
  EXPECT_THAT(order, ElementsAre("parent", "child start", "second", "parent again", "second", "child"));
}
