/*
 * Checks how a wait object reports on an action that runs on a pool thread: keepWaiting polls,
 * Wait blocks, and error holds the failure message or stays empty. The object comes from Get as a
 * shared pointer or is constructed in place, and both forms can be awaited in a frame task. Events
 * used as gates hold the action back until the test has looked at the unfinished state, so the
 * outcomes do not depend on thread timing.
 */
#include <brio/schedule/wait_run_on_thread.h>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

#include <brio/engine/frame_task.h>
#include <brio/engine/manual_reset_event.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/time.h>
#include <brio/testing/engine_fixture.h>
#include <brio/testing/log_capture.h>

using brio::WaitRunOnThread;
using brio::engine::ManualResetEvent;

namespace {

TEST(WaitRunOnThread, KeepsWaitingUntilTheActionHasReturnedOnAPoolThread) {
  ManualResetEvent gate;
  std::thread::id ranOn;
  std::string written;
  auto wait = WaitRunOnThread::Get([&] {
    gate.Wait();
    // Both variables are plain and unsynchronised, so the test may read them only after Wait has
    // returned.
    ranOn = std::this_thread::get_id();
    written = "result";
  });
  EXPECT_TRUE(wait->keepWaiting());
  EXPECT_FALSE(wait->done());
  gate.Set();
  wait->Wait();
  EXPECT_FALSE(wait->keepWaiting());
  EXPECT_EQ(wait->error(), "");
  EXPECT_EQ(written, "result");  // the action's writes are visible once done
  EXPECT_NE(ranOn, std::this_thread::get_id());
}

TEST(WaitRunOnThread, FailingActionEndsTheWaitWithItsMessageAndLogsIt) {
  // Installed before the action starts, since the pool thread may log the failure at any moment
  // after that.
  brio::test::LogCapture capture;
  auto wait = WaitRunOnThread::Get([] { throw std::runtime_error("disk full"); });
  wait->Wait();
  EXPECT_FALSE(wait->keepWaiting());
  EXPECT_EQ(wait->error(), "disk full");
  const auto exceptions = capture.OfType(brio::engine::LogType::Exception);
  ASSERT_EQ(exceptions.size(), 1u);
  EXPECT_NE(exceptions[0].text.find("disk full"), std::string::npos);
}

TEST(WaitRunOnThread, ManyConcurrentActionsEachPublishTheirOwnOutcome) {
  constexpr int kActions = 64;
  std::shared_ptr<WaitRunOnThread> waits[kActions];
  for (int i = 0; i < kActions; ++i) {
    // The index is captured by value because the loop changes it while earlier actions may still
    // be running. Indices 0, 3, 6 and so on fail, each with its own number in the message.
    waits[i] = WaitRunOnThread::Get([i] {
      if (i % 3 == 0) throw std::runtime_error("failed " + std::to_string(i));
    });
  }
  for (int i = 0; i < kActions; ++i) {
    // Polled as a frame would, never blocking.
    while (waits[i]->keepWaiting()) std::this_thread::yield();
    EXPECT_EQ(waits[i]->error(), i % 3 == 0 ? "failed " + std::to_string(i) : "");
  }
}

TEST(WaitRunOnThread, MadeInPlaceAndDroppedBeforeTheActionRanTheActionStillRunsOnce) {
  // The gate, counter and second event stand outside the block because the action still uses them
  // after the wait object is gone.
  ManualResetEvent gate;
  std::atomic<int> runs{0};
  ManualResetEvent ran;
  {
    WaitRunOnThread wait([&] {
      gate.Wait();
      ++runs;
      ran.Set();
    });
    EXPECT_TRUE(wait.keepWaiting());
  }
  // Opened only after the block has ended: a destructor that waited for the action would hang the
  // test.
  gate.Set();
  ran.Wait();
  EXPECT_EQ(runs.load(), 1);
}

struct Host : brio::engine::Behaviour {};

// Whether the action fails, and whether the frame task makes the wait object
// in place (the constructor) or waits on a shared one (Get).
struct FrameTaskCase {
  bool fails;
  bool inPlace;
};

class WaitRunOnThreadInFrameTask : public brio::test::EngineFixture, public ::testing::WithParamInterface<FrameTaskCase> {
 protected:
  // The engine fixture is a base class and so is constructed before this initialiser creates the
  // object.
  Host* host = brio::engine::SceneObject::Create("host")->Attach<Host>();
};

// A frame task resumes in the first frame after the action has returned,
// whether it succeeded or failed, and then sees the outcome.
TEST_P(WaitRunOnThreadInFrameTask, ResumesInTheFirstFrameAfterTheActionReturned) {
  const bool fails = GetParam().fails;
  brio::test::LogCapture capture;
  ManualResetEvent gate;
  std::atomic<bool> returned{false};
  WaitRunOnThread::Action action = [&] {
    gate.Wait();
    // Set before the throw, so a failing action counts as returned too.
    returned = true;
    if (fails) throw std::runtime_error("no space left");
  };
  // Points into the suspended task's own state, so it must not be used once the task has resumed
  // and finished.
  const WaitRunOnThread* made = nullptr;  // the task's wait object, to block on
  int resumedAt = 0;
  bool returnedAtResume = false;
  std::string error = "unset";
  // The coroutine reaches its captures through the lambda object, so both lambdas are named locals
  // that outlive the task; a temporary would leave it with dangling captures.
  auto shared = [&]() -> brio::engine::FrameTask {
    auto wait = WaitRunOnThread::Get(action);
    made = wait.get();
    co_await wait;
    resumedAt = brio::engine::Time::frameCount();
    returnedAtResume = returned;
    error = wait->error();
  };
  auto inPlace = [&]() -> brio::engine::FrameTask {
    WaitRunOnThread wait(action);
    made = &wait;
    co_await wait;
    resumedAt = brio::engine::Time::frameCount();
    returnedAtResume = returned;
    error = wait.error();
  };
  host->StartTask(GetParam().inPlace ? inPlace() : shared());
  // With the gate closed the task stays suspended, and resumedAt keeps its 0 through frame 3.
  StepFrames(3);
  EXPECT_EQ(resumedAt, 0);
  ASSERT_NE(made, nullptr);
  gate.Set();
  // Blocks until the outcome is published, so the next step, frame 4, must be the one that resumes
  // the task.
  made->Wait();
  Step();
  EXPECT_EQ(resumedAt, 4);
  EXPECT_TRUE(returnedAtResume);
  EXPECT_EQ(error, fails ? "no space left" : "");
}

INSTANTIATE_TEST_SUITE_P(SucceedingAndFailing, WaitRunOnThreadInFrameTask,
                         ::testing::Values(FrameTaskCase{false, false}, FrameTaskCase{true, false},
                                           FrameTaskCase{false, true}, FrameTaskCase{true, true}),
                         [](const ::testing::TestParamInfo<FrameTaskCase>& test) {
                           // Builds a distinct suffix for each combination, such as
                           // FailingInPlace; test names within a suite must not repeat.
                           return std::string(test.param.fails ? "Failing" : "Succeeding") +
                                  (test.param.inPlace ? "InPlace" : "Shared");
                         });

}  // namespace
