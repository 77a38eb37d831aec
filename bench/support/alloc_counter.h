#pragma once
// Counts calls of the global operator new in the benchmark process (the
// replacement operators are defined in alloc_counter.cpp and serve the
// shared library too), so a benchmark can show that its steady state
// allocates nothing.
#include <benchmark/benchmark.h>

#include <cstdint>

namespace brio::bench {

// Allocations made by this process so far.
uint64_t AllocationCount();

// Counts the allocations made inside the frames of one benchmark's timed
// loop (not those of the benchmark library between them) and reports them as
// the counter "allocs/frame" when it goes away:
//   AllocationsPerFrame allocations(state);
//   for (auto _ : state) allocations.Frame(frame);
class AllocationsPerFrame {
 public:
  explicit AllocationsPerFrame(benchmark::State& state) : state_(state) {}
  ~AllocationsPerFrame();
  AllocationsPerFrame(const AllocationsPerFrame&) = delete;
  AllocationsPerFrame& operator=(const AllocationsPerFrame&) = delete;

  template <class Work>
  void Frame(Work&& work) {
    const uint64_t before = AllocationCount();
    work();
    made_ += AllocationCount() - before;
  }

 private:
  benchmark::State& state_;
  uint64_t made_ = 0;
};

// Runs `frame` a few times to warm up (pools filled, arrays grown), then once
// per iteration of the timed loop, counting its allocations.
template <class Work>
void RunFrames(benchmark::State& state, Work&& frame) {
  for (int warm = 0; warm < 3; ++warm) frame();
  AllocationsPerFrame allocations(state);
  for (auto _ : state) allocations.Frame(frame);
}

}  // namespace brio::bench
