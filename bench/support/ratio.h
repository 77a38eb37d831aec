#pragma once
// The one way every benchmark states how we compare with a baseline: the
// time we took divided by the time the baseline took for the same work,
// measured the same way in the same run. Below 1 we are faster. It appears
// under one label, kRatioCounter, in one of two ways:
//
//  - side by side in one benchmark, when each iteration runs both sides
//    (whole processes, long jobs): ReportRatio(state, ours, baseline) puts it
//    in that benchmark's row;
//  - for two benchmarks that each time their own side (short work, where
//    timing both in one loop would disturb both): BRIO_BENCH_COMPARE pairs
//    them by name, and after the table the program prints one line for each
//    argument that both ran with, from their wall-clock time per iteration
//    (with --benchmark_repetitions, the medians):
//
//      BRIO_BENCH_COMPARE("Delivery/SysNotify", "Delivery/std::function vector");
//      ours/base_time(lower=better)  Delivery/SysNotify/1 vs Delivery/std::function vector/1  4.380
//
// Every benchmark program gets a main() from bench/support that prints these
// lines; a program that defines its own main() does without them.
#include <string>

#include <benchmark/benchmark.h>

namespace brio::bench {

// The label of every ratio, in the tables and in the lines after them.
inline constexpr const char* kRatioCounter = "ours/base_time(lower=better)";

// Records ours ÷ baseline in time. Both times cover the same work (the same
// number of runs), so their quotient is the ratio of the means.
inline void ReportRatio(benchmark::State& state, double oursSeconds, double baselineSeconds) {
  state.counters[kRatioCounter] = baselineSeconds > 0 ? oursSeconds / baselineSeconds : 0.0;
}

// Pairs the benchmark named `ours` (its name without the arguments) with the
// one named `baseline`; returns true so that it can initialise a static.
bool Compare(std::string ours, std::string baseline);

// Runs the benchmarks chosen on the command line and prints the table and
// then the ratios of the pairs.
int RunBenchmarks(int argc, char** argv);

}  // namespace brio::bench

#define BRIO_BENCH_CONCAT_INNER(a, b) a##b
#define BRIO_BENCH_CONCAT(a, b) BRIO_BENCH_CONCAT_INNER(a, b)
#define BRIO_BENCH_COMPARE(ours, baseline) \
  [[maybe_unused]] static const bool BRIO_BENCH_CONCAT(brioBenchCompare, __LINE__) = ::brio::bench::Compare(ours, baseline)
