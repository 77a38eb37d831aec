#pragma once
// Engine: the frame loop. One frame (Step) is, in this order:
//   1. advance the clocks (Time::BeginFrame), end the web requests whose
//      transfers have finished (PollWebRequests), deliver WebSocket events
//      (PollWebSockets) and the host's messages (PollHostMessages), run the
//      input handlers and deliver the queued pointer, key and text input
//      (engine/ui/input.h);
//   2. run OnStart of every live behaviour that has not started yet;
//      then the physics step: fixed steps of game time with a bounded
//      catch-up, each delivering its trigger and collision callbacks
//      (engine/physics/physics.h);
//   3. run OnUpdate of every started live behaviour;
//   4. run OnLateUpdate of the same;
//   5. resume the frame tasks whose wait has ended;
//   6. draw each camera through the render pipeline
//      (engine/render/render_pipeline.h), then run the renderer callbacks;
//   7. resume the frame tasks waiting for the end of the frame;
//   8. destroy what Destroy() queued, then perform requested scene loads.
// Behaviours run in the order they became live. One enabled during steps
// 3-8 starts in the next frame; one enabled during step 2 starts in the same
// step. Hooks and callbacks run under guards: an exception is written to the
// engine log and the frame goes on.
#include <cstdint>
#include <functional>

namespace brio::engine {

struct RunLimits {
  // Stop after this many frames / real seconds (negative: no limit).
  int64_t frames = -1;
  double seconds = -1.0;
  // The player sleeps out the rest of each frame to hold this pace.
  double frameSeconds = 1.0 / 60.0;
};

class Engine {
 public:
  // One frame with the given real time step (tests choose it; the clocks
  // never read the wall clock).
  static void Step(float unscaledSeconds);
  // The player's loop: steps frames with measured real time until
  // Application::Quit is requested or a limit is reached, then runs every
  // behaviour's OnQuit and returns the exit code (0 for a limit).
  static int Run(const RunLimits& limits = {});
  // Runs OnQuit on every behaviour of every scene (kept scene included).
  static void NotifyQuit();

  // Input delivery and rendering seams: callbacks run once per frame in
  // steps 1 and 6, in the order added. The ids remove them.
  static int64_t AddInputHandler(std::function<void()> handler);
  static void RemoveInputHandler(int64_t id);
  static int64_t AddRenderer(std::function<void()> renderer);
  static void RemoveRenderer(int64_t id);

  // Back to a fresh start: every object destroyed (hooks run), frame tasks
  // stopped, scenes, builders, seams, queued input, queued destructions and loads dropped,
  // clocks and the quit request reset. For tests and tools.
  static void Reset();
};

}  // namespace brio::engine
