#pragma once
// The one way every benchmark states how we compare with a baseline: the
// time we took divided by the time the baseline took for the same work,
// measured the same way in the same run. Below 1 we are faster.
#include <string>

#include <benchmark/benchmark.h>

namespace brio::bench {

// The counter name under which the ratio appears in every program's table.
inline constexpr const char* kRatioCounter = "ours/base_time(lower=better)";

// Records ours ÷ baseline in time. Both times cover the same work (the same
// number of runs), so their quotient is the ratio of the means.
inline void ReportRatio(benchmark::State& state, double oursSeconds, double baselineSeconds) {
  state.counters[kRatioCounter] = baselineSeconds > 0 ? oursSeconds / baselineSeconds : 0.0;
}

}  // namespace brio::bench
