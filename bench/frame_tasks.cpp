// Resuming frame tasks against the plain per-frame update that does the same
// work. N behaviours each run either one task that waits for the next frame
// in a loop, or an OnUpdate hook; both bump a counter once per frame. A third
// case holds N tasks waiting on game time that has not come yet (polling
// only), against OnUpdate hooks that test the same time themselves. One
// iteration is one frame of 1/60 s; allocs/frame shows that steady
// resumption allocates nothing. The ratio lines give tasks over hooks.
#include <benchmark/benchmark.h>

#include <cstdint>

#include <brio/engine/frame_loop.h>
#include <brio/engine/frame_task.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/time.h>
#include "support/alloc_counter.h"
#include "support/ratio.h"

namespace {

using namespace brio::engine;
using brio::bench::RunFrames;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kLongWait = 1e9f;  // game seconds that never come in a run

struct Counting : Behaviour {
  int64_t* count = nullptr;
};

struct Updating : Counting {
  void OnUpdate() override { ++*count; }
};

// Waits in its own hook for the game time that the waiting tasks wait for.
struct UpdatingUntil : Counting {
  void OnUpdate() override {
    if (Time::time() >= kLongWait) ++*count;
  }
};

FrameTask EveryFrame(int64_t* count) {
  for (;;) {
    co_await NextFrame{};
    ++*count;
  }
}

FrameTask WaitingLong(int64_t* count) {
  co_await GameSeconds{kLongWait};
  ++*count;
}

template <class Setup>
void Run(benchmark::State& state, Setup setup) {
  Engine::Reset();
  int64_t count = 0;
  for (int64_t i = 0; i < state.range(0); ++i) setup(SceneObject::Create("host"), &count);
  RunFrames(state, [] { Engine::Step(kFrame); });
  benchmark::DoNotOptimize(count);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  Engine::Reset();
}

void TasksResumedEachFrame(benchmark::State& state) {
  Run(state, [](SceneObject* host, int64_t* count) {
    host->Attach<Counting>()->StartTask(EveryFrame(count));
  });
}

void UpdatesEachFrame(benchmark::State& state) {
  Run(state, [](SceneObject* host, int64_t* count) { host->Attach<Updating>()->count = count; });
}

void TasksPolledWaitingForGameTime(benchmark::State& state) {
  Run(state, [](SceneObject* host, int64_t* count) {
    host->Attach<Counting>()->StartTask(WaitingLong(count));
  });
}

void UpdatesWaitingForGameTime(benchmark::State& state) {
  Run(state, [](SceneObject* host, int64_t* count) { host->Attach<UpdatingUntil>()->count = count; });
}

BENCHMARK(TasksResumedEachFrame)->Arg(100)->Arg(10000);
BENCHMARK(UpdatesEachFrame)->Arg(100)->Arg(10000);
BENCHMARK(TasksPolledWaitingForGameTime)->Arg(100)->Arg(10000);
BENCHMARK(UpdatesWaitingForGameTime)->Arg(100)->Arg(10000);
BRIO_BENCH_COMPARE("TasksResumedEachFrame", "UpdatesEachFrame");
BRIO_BENCH_COMPARE("TasksPolledWaitingForGameTime", "UpdatesWaitingForGameTime");

}  // namespace
