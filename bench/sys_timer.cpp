// The per-frame update of SysTimer with 1 000, 10 000 and 100 000 pending
// looping timers, against a straightforward timer queue: a binary heap of
// std::function timers ordered by due time. Both run inside the same frame
// loop step, so the engine's own per-frame work is in both figures. One
// iteration is one frame of 1/60 s; intervals spread over 0.5 to 2 s, so
// most timers are idle in any one frame. The ratio lines give SysTimer's
// time over the heap's per timer count.
#include <benchmark/benchmark.h>

#include <any>
#include <functional>
#include <queue>
#include <random>
#include <vector>

#include <brio/engine/frame_loop.h>
#include <brio/schedule/sys_timer.h>
#include <brio/schedule/timer.h>
#include "support/alloc_counter.h"
#include "support/ratio.h"

namespace {

using brio::bench::RunFrames;
using brio::engine::Engine;

constexpr float kFrame = 1.0f / 60.0f;

std::vector<float> Intervals(int64_t count) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> spread(0.5f, 2.0f);
  std::vector<float> intervals(static_cast<size_t>(count));
  for (float& interval : intervals) interval = spread(random);
  return intervals;
}

void Timers(benchmark::State& state) {
  Engine::Reset();
  int64_t calls = 0;
  for (float interval : Intervals(state.range(0))) {
    brio::Timer::Loop(interval, [&calls](const std::any&) { ++calls; });
  }
  RunFrames(state, [] { Engine::Step(kFrame); });
  benchmark::DoNotOptimize(calls);
  state.counters["pending"] = brio::SysTimer::Instance()->pendingCount();
  state.SetItemsProcessed(state.iterations() * state.range(0));
  Engine::Reset();
}

struct HeapTimer {
  double due;
  float interval;
  std::function<void()> cb;
  bool operator>(const HeapTimer& other) const { return due > other.due; }
};

void TimerHeap(benchmark::State& state) {
  Engine::Reset();
  int64_t calls = 0;
  std::priority_queue<HeapTimer, std::vector<HeapTimer>, std::greater<>> queue;
  double now = 0.0;
  for (float interval : Intervals(state.range(0))) queue.push({now + interval, interval, [&calls] { ++calls; }});
  const auto frame = [&] {
    Engine::Step(kFrame);
    now += kFrame;
    while (!queue.empty() && queue.top().due <= now) {
      HeapTimer due = std::move(const_cast<HeapTimer&>(queue.top()));
      queue.pop();
      due.cb();
      due.due = now + due.interval;
      queue.push(std::move(due));
    }
  };
  RunFrames(state, frame);
  benchmark::DoNotOptimize(calls);
  state.counters["pending"] = static_cast<double>(queue.size());
  state.SetItemsProcessed(state.iterations() * state.range(0));
  Engine::Reset();
}

BENCHMARK(TimerHeap)->Name("FrameUpdate/binary heap")->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(Timers)->Name("FrameUpdate/SysTimer")->Arg(1000)->Arg(10000)->Arg(100000);
BRIO_BENCH_COMPARE("FrameUpdate/SysTimer", "FrameUpdate/binary heap");

}  // namespace
