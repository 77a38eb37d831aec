// Running ticks against the plainest per-frame code that does the same work.
//
// Every tick is a float interpolation that outlives the run (from 0 to 1
// over a long time, no curve) and writes its value into its own slot. The
// baseline keeps the same state per entry (elapsed, duration, from, to, the
// slot) and one std::function per entry that does the same arithmetic with
// the same time step:
//   - SysTick with 10 000 and 100 000 ticks against one behaviour walking a
//     vector of as many std::function callbacks on real time (and 1 000, where
//     both sides stay in the nearest caches and only the calls differ);
//   - a TickBehaviour per object on 10 000 objects (game time) against the
//     same vector, and against a plain behaviour per object that calls one
//     std::function from its update (the engine's own per-object update cost
//     is then on both sides).
// One frame is one Engine::Step of 1/60 s; both sides are timed per frame
// with the same clock, ours inside the benchmark loop and the baseline
// afterwards for the same number of frames, each after three warm-up frames
// (pools filled, lists grown). allocs/frame counts our side's allocations in
// the timed frames.
#include <benchmark/benchmark.h>

#include <any>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <brio/engine/component.h>
#include <brio/engine/frame_loop.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/time.h>
#include <brio/schedule/sys_tick.h>
#include <brio/schedule/tick.h>
#include <brio/schedule/tick_behaviour.h>
#include "support/alloc_counter.h"
#include "support/ratio.h"

namespace {

using namespace brio::engine;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kLong = 1e9f;  // seconds: no interpolation ends during a run

// What one interpolation keeps, for the baseline.
struct LerpState {
  float elapsed = 0.0f;
  float duration = kLong;
  float from = 0.0f;
  float to = 1.0f;
  float* out = nullptr;
};

// The arithmetic of a float interpolation without a curve, as a plain callback.
std::function<void(float)> PlainLerp(LerpState* state) {
  return [state](float delta) {
    state->elapsed += delta;
    if (state->elapsed > state->duration) {
      *state->out = state->to;
      return;
    }
    const float factor = state->duration > 0.0f ? state->elapsed / state->duration : 1.0f;
    *state->out = state->from + factor * (state->to - state->from);
  };
}

brio::Tick::FloatCallback WriteTo(float* out) {
  return [out](const std::any&, float value) { *out = value; };
}

// The baseline of a whole set: one behaviour walks the callbacks.
class CallbackVector : public Behaviour {
 public:
  std::vector<std::function<void(float)>> callbacks;
  bool gameTime = false;

 protected:
  void OnUpdate() override {
    const float delta = gameTime ? Time::deltaTime() : Time::unscaledDeltaTime();
    for (auto& callback : callbacks) callback(delta);
  }
};

// The baseline per object: a behaviour that calls one callback.
class CallbackBehaviour : public Behaviour {
 public:
  std::function<void(float)> callback;
  float scale = 1.0f;

 protected:
  void OnUpdate() override { callback(Time::deltaTime() * scale); }
};

struct Side {
  double seconds = 0.0;
  uint64_t allocations = 0;
};

void TimedFrame(Side& side) {
  const uint64_t before = brio::bench::AllocationCount();
  const auto start = Clock::now();
  Engine::Step(kFrame);
  side.seconds += std::chrono::duration<double>(Clock::now() - start).count();
  side.allocations += brio::bench::AllocationCount() - before;
}

void WarmUp() {
  for (int i = 0; i < 3; ++i) Engine::Step(kFrame);
}

// Runs ours in the benchmark loop and the baseline for as many frames, each
// set up from an empty engine by its function, and reports the figures.
void Compare(benchmark::State& state, const std::function<void(int64_t)>& setUpOurs,
             const std::function<void(int64_t)>& setUpBaseline) {
  const int64_t count = state.range(0);
  Engine::Reset();
  setUpOurs(count);
  WarmUp();
  Side ours;
  for (auto _ : state) TimedFrame(ours);

  Engine::Reset();
  setUpBaseline(count);
  WarmUp();
  Side baseline;
  for (int64_t i = 0; i < static_cast<int64_t>(state.iterations()); ++i) TimedFrame(baseline);
  Engine::Reset();

  const auto frames = static_cast<double>(state.iterations());
  state.counters["allocs/frame"] = static_cast<double>(ours.allocations) / frames;
  state.counters["base_allocs/frame"] = static_cast<double>(baseline.allocations) / frames;
  state.counters["ours_us/frame"] = ours.seconds / frames * 1e6;
  state.counters["base_us/frame"] = baseline.seconds / frames * 1e6;
  brio::bench::ReportRatio(state, ours.seconds, baseline.seconds);
  state.SetItemsProcessed(state.iterations() * count);
}

// Slots and baseline states live for one benchmark run.
struct Fixture {
  std::vector<float> slots;
  std::vector<LerpState> states;
  void Size(int64_t count) {
    slots.assign(static_cast<size_t>(count), 0.0f);
    states.assign(static_cast<size_t>(count), LerpState{});
    for (size_t i = 0; i < states.size(); ++i) states[i].out = &slots[i];
  }
};

void VectorOfCallbacks(Fixture& fixture, int64_t count, bool gameTime) {
  fixture.Size(count);
  auto* host = SceneObject::Create("Callbacks")->Attach<CallbackVector>();
  host->gameTime = gameTime;
  host->callbacks.reserve(static_cast<size_t>(count));
  for (LerpState& state : fixture.states) host->callbacks.push_back(PlainLerp(&state));
}

void SysTickLerps(benchmark::State& state) {
  Fixture fixture;
  Compare(
      state,
      [&](int64_t count) {
        fixture.Size(count);
        for (float& slot : fixture.slots) brio::Tick::LerpFloat(0.0f, 1.0f, kLong, WriteTo(&slot));
      },
      [&](int64_t count) { VectorOfCallbacks(fixture, count, false); });
}

void TickBehaviours(Fixture& fixture, int64_t count) {
  fixture.Size(count);
  for (float& slot : fixture.slots) {
    brio::TickBehaviour::Get(SceneObject::Create("Animated"))->LerpFloat(0.0f, 1.0f, kLong, WriteTo(&slot));
  }
}

void TickBehaviourPerObjectAgainstVector(benchmark::State& state) {
  Fixture fixture;
  Compare(
      state, [&](int64_t count) { TickBehaviours(fixture, count); },
      [&](int64_t count) { VectorOfCallbacks(fixture, count, true); });
}

void TickBehaviourPerObjectAgainstBehaviours(benchmark::State& state) {
  Fixture fixture;
  Compare(
      state, [&](int64_t count) { TickBehaviours(fixture, count); },
      [&](int64_t count) {
        fixture.Size(count);
        for (LerpState& lerp : fixture.states) {
          SceneObject::Create("Animated")->Attach<CallbackBehaviour>()->callback = PlainLerp(&lerp);
        }
      });
}

BENCHMARK(SysTickLerps)->Name("SysTick lerps vs std::function vector")->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(TickBehaviourPerObjectAgainstVector)->Name("TickBehaviour per object vs std::function vector")->Arg(10000);
BENCHMARK(TickBehaviourPerObjectAgainstBehaviours)
    ->Name("TickBehaviour per object vs behaviour per object calling std::function")
    ->Arg(10000);

}  // namespace
