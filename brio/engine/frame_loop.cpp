/*
 * Drives the engine frame by frame. Step takes the shared World through input, starts, physics,
 * updates, tasks, drawing and destruction in a fixed order, marking the current stage in its
 * phase. Run repeats Step with measured time until a quit request or a limit, then has NotifyQuit
 * tell the behaviours. Hooks can change the lists being walked, so the walks go by index or over
 * weak references.
 */
#include <brio/engine/frame_loop.h>

#include <chrono>
#include <thread>
#include <vector>

#include <brio/engine/application.h>
#include <brio/engine/detail/task_scheduler.h>
#include <brio/engine/detail/world.h>
#include <brio/engine/host/host_messages.h>
#include <brio/engine/http/web_request.h>
#include <brio/engine/net/web_socket.h>
#include <brio/engine/physics/detail/physics_world.h>
#include <brio/engine/render/render_pipeline.h>
#include <brio/engine/time.h>
#include <brio/engine/ui/input.h>

namespace brio::engine {
namespace {

using detail::Lifecycle;
using detail::TheWorld;
using detail::World;

// Walks the live behaviours, including those that become live meanwhile.
template <class Visit>
void ForEachLive(Visit visit) {
  World& world = TheWorld();
  detail::LiveWalk walk;
  // The size is read again on each pass and entries are reached by index, because a hook may
  // append and move the storage. Null entries are skipped.
  for (std::size_t i = 0; i < world.live.size(); ++i) {
    if (Behaviour* behaviour = world.live[i]) visit(*behaviour);
  }
}

void DestroyQueued() {
  World& world = TheWorld();
  // Destruction hooks may queue more; they go in this same step.
  for (std::size_t i = 0; i < world.destroyQueue.size(); ++i) {
    Object* object = world.destroyQueue[i].get();
    DestroyNow(object);
  }
  world.destroyQueue.clear();
}

void CollectBehaviours(const SceneObject& object, std::vector<Weak<Behaviour>>& out) {
  for (std::size_t i = 0; i < object.componentCount(); ++i) {
    if (auto* behaviour = dynamic_cast<Behaviour*>(object.component(i))) out.emplace_back(behaviour);
  }
  for (std::size_t i = 0; i < object.childCount(); ++i) CollectBehaviours(*object.child(i), out);
}

}  // namespace

void Engine::Step(float unscaledSeconds) {
  World& world = TheWorld();
  detail::ReleaseHold hold;
  world.phase = detail::FramePhase::Running;
  Time::BeginFrame(unscaledSeconds);
  // Requests that ended on the network thread end here, so that their
  // waiting tasks resume in this frame's resume step; WebSocket events and
  // the host's messages arrive at the same point.
  PollWebRequests();
  PollWebSockets();
  PollHostMessages();
  world.inputHandlers.Run();
  Input::Deliver();
  ForEachLive([](Behaviour& behaviour) {
    if (!Lifecycle::started(behaviour)) Lifecycle::Start(behaviour);
  });
  detail::PhysicsWorld::FrameStep(Time::deltaTime());
  ForEachLive([](Behaviour& behaviour) {
    // Keeps OnUpdate from running before OnStart on a behaviour that became live after the start
    // pass.
    if (Lifecycle::started(behaviour)) Lifecycle::Update(behaviour);
  });
  ForEachLive([](Behaviour& behaviour) {
    if (Lifecycle::started(behaviour)) Lifecycle::LateUpdate(behaviour);
  });
  detail::TaskScheduler::ResumeWaiting();
  RenderLoop::RenderFrame();
  world.renderers.Run();
  world.phase = detail::FramePhase::EndOfFrame;
  detail::TaskScheduler::ResumeEndOfFrame();
  // Comes after the end-of-frame tasks, so objects they queue are destroyed in this same frame.
  DestroyQueued();
  SceneDirector::ProcessLoads();
  world.phase = detail::FramePhase::Idle;
}

int Engine::Run(const RunLimits& limits) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  // A pace of zero or less turns the sleep below off.
  const auto pace = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limits.frameSeconds));
  Clock::time_point last = start;
  int64_t frames = 0;
  for (;;) {
    std::optional<int> quit = Application::quitRequested();
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    // Checked before stepping, so a limit of 0 frames runs none, though NotifyQuit still runs.
    bool limitReached = (limits.frames >= 0 && frames >= limits.frames) ||
                        (limits.seconds >= 0.0 && elapsed >= limits.seconds);
    if (quit || limitReached) {
      NotifyQuit();
      return quit.value_or(0);
    }
    Clock::time_point now = Clock::now();
    // Measured from one frame's start to the next, so it includes the sleep; the first frame gets
    // a step near zero.
    Step(std::chrono::duration<float>(now - last).count());
    last = now;
    ++frames;
    // Counts from this frame's start: at a pace of 16 ms, 5 ms of work leaves about 11 ms of
    // sleep. A late frame does not sleep, and the lost time is not made up.
    if (pace.count() > 0) std::this_thread::sleep_until(now + pace);
  }
}

void Engine::NotifyQuit() {
  // Everything is collected before the first hook runs, since hooks may change the scenes. The
  // weak references let a behaviour destroyed by an earlier hook be skipped.
  std::vector<Weak<Behaviour>> behaviours;
  std::vector<Scene*> scenes = SceneDirector::loadedScenes();
  scenes.push_back(&SceneDirector::keptScene());
  for (Scene* scene : scenes) {
    for (SceneObject* root : scene->roots()) CollectBehaviours(*root, behaviours);
  }
  detail::ReleaseHold hold;
  for (const auto& behaviour : behaviours) {
    if (Behaviour* live = behaviour.get()) Lifecycle::Quit(*live);
  }
}

int64_t Engine::AddInputHandler(std::function<void()> handler) { return TheWorld().inputHandlers.Add(std::move(handler)); }
void Engine::RemoveInputHandler(int64_t id) { TheWorld().inputHandlers.Remove(id); }
int64_t Engine::AddRenderer(std::function<void()> renderer) { return TheWorld().renderers.Add(std::move(renderer)); }
void Engine::RemoveRenderer(int64_t id) { TheWorld().renderers.Remove(id); }

void Engine::Reset() {
  World& world = TheWorld();
  // Scenes go first because their destruction runs hooks; destructions and handlers those hooks
  // add are dropped by the clears that follow.
  SceneDirector::Reset();
  detail::PhysicsWorld::Reset();
  RenderLoop::Reset();
  detail::TaskScheduler::StopEverything();
  world.destroyQueue.clear();
  world.inputHandlers.Clear();
  Input::Reset();
  world.renderers.Clear();
  world.phase = detail::FramePhase::Idle;
  Time::Reset();
  Application::ResetQuit();
}

}  // namespace brio::engine
