#include "support/ratio.h"

#include <cstdio>
#include <map>
#include <ostream>
#include <utility>
#include <vector>

namespace brio::bench {
namespace {

struct Pair {
  std::string ours, baseline;
};

std::vector<Pair>& Pairs() {
  static std::vector<Pair> pairs;
  return pairs;
}

// Shows everything through the library's own display reporter (so the
// command line's format options hold) and keeps the wall-clock time per
// iteration of every run (the median of the repetitions when there are
// several), to print the ratios of the pairs at the end.
class RatioReporter : public benchmark::BenchmarkReporter {
 public:
  explicit RatioReporter(benchmark::BenchmarkReporter* display) : display_(display) {}

  bool ReportContext(const Context& context) override { return display_->ReportContext(context); }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0) continue;
      Time& time = times_[{run.run_name.function_name, run.run_name.args}];
      if (run.run_type == Run::RT_Iteration) {
        time.seconds += run.real_accumulated_time;
        time.iterations += static_cast<double>(run.iterations);
      } else if (run.aggregate_name == "median") {
        time.median = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      }
    }
    display_->ReportRuns(runs);
  }

  void Finalize() override {
    display_->Finalize();
    std::ostream& out = display_->GetOutputStream();
    for (const Pair& pair : Pairs()) {
      for (const auto& [key, ours] : times_) {
        if (key.first != pair.ours) continue;
        auto baseline = times_.find({pair.baseline, key.second});
        if (baseline == times_.end()) continue;  // filtered out on the command line
        const std::string args = key.second.empty() ? "" : "/" + key.second;
        const double ratio = ours.PerIteration() / baseline->second.PerIteration();
        char figure[32];
        std::snprintf(figure, sizeof figure, "%.3f", ratio);
        out << kRatioCounter << "  " << pair.ours << args << " vs " << pair.baseline << args << "  " << figure << "\n";
      }
    }
  }

 private:
  // With repetitions, the median of the repetitions; else the mean.
  struct Time {
    double seconds = 0, iterations = 0;
    double median = -1;
    double PerIteration() const { return median >= 0 ? median : seconds / iterations; }
  };
  benchmark::BenchmarkReporter* display_;
  std::map<std::pair<std::string, std::string>, Time> times_;  // (name, arguments) -> time
};

}  // namespace

bool Compare(std::string ours, std::string baseline) {
  Pairs().push_back({std::move(ours), std::move(baseline)});
  return true;
}

int RunBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(benchmark::CreateDefaultDisplayReporter());
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace brio::bench
