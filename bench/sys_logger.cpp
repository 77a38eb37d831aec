// Records into the log file: SysLogger fed through the framework's Log (the
// path every message takes: joining, the engine log, the service's file)
// against spdlog's basic file sink writing the same record text, on 1 and 4
// logging threads, measured two ways:
//  - Buffered: one long-lived file per side, as in a running game; a run is
//    a batch of records, and nothing is flushed at its end (SysLogger also
//    rotates past its 10 MiB limit, as it must).
//  - ClosedFile: each run opens a fresh file, logs the batch and closes the
//    file, so every byte has reached it; both files must then hold the same
//    number of bytes, or the benchmark fails.
// Each iteration runs ours, then spdlog, on the same standing threads; the
// ratio is ours ÷ spdlog in time. "allocs/record" counts our allocations.
#include <benchmark/benchmark.h>

#include <spdlog/logger.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/basic_file_sink.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <brio/core/log.h>
#include <brio/core/sys_logger.h>
#include <brio/engine/application.h>
#include <brio/engine/frame_loop.h>
#include "support/alloc_counter.h"
#include "support/ratio.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Records per run, over all threads: about 5 MB, below the rotation limit
// so that a closed-file run is one whole file on both sides.
constexpr int64_t kRecordsPerRun = 100000;

const fs::path& Folder() {
  static const brio::bench::ScratchFolder folder("log");
  return folder.path();
}

// Logging threads that stay up between runs, so that a run times logging,
// not thread start-up (and the threads' own buffers are warm).
class Crew {
 public:
  explicit Crew(int size) {
    for (int t = 0; t < size; ++t) threads_.emplace_back([this, t] { Serve(t); });
  }
  ~Crew() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    for (auto& thread : threads_) thread.join();
  }
  int size() const { return static_cast<int>(threads_.size()); }

  // Runs work(thread index) on every thread; returns when all have finished.
  void Run(const std::function<void(int)>& work) {
    std::unique_lock lock(mutex_);
    work_ = &work;
    busy_ = size();
    ++generation_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return busy_ == 0; });
  }

 private:
  void Serve(int index) {
    uint64_t seen = 0;
    for (;;) {
      const std::function<void(int)>* work;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stopping_ || generation_ != seen; });
        if (stopping_) return;
        seen = generation_;
        work = work_;
      }
      (*work)(index);
      std::lock_guard lock(mutex_);
      if (--busy_ == 0) changed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  const std::function<void(int)>* work_ = nullptr;
  uint64_t generation_ = 0;
  int busy_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// The level label of the log file: "[Name]" right-aligned in 10 characters.
class LevelLabel : public spdlog::custom_flag_formatter {
 public:
  void format(const spdlog::details::log_msg& message, const std::tm&, spdlog::memory_buf_t& out) override {
    std::string_view label = message.level == spdlog::level::err    ? "   [Error]"
                             : message.level == spdlog::level::warn ? " [Warning]"
                                                                    : "     [Log]";
    out.append(label.data(), label.data() + label.size());
  }
  std::unique_ptr<custom_flag_formatter> clone() const override { return std::make_unique<LevelLabel>(); }
};

std::shared_ptr<spdlog::logger> OpenSpdlog(const fs::path& file) {
  auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string());
  auto logger = std::make_shared<spdlog::logger>("bench", sink);
  auto formatter = std::make_unique<spdlog::pattern_formatter>();
  formatter->add_flag<LevelLabel>('*').set_pattern("%*[%m/%d/%Y %H:%M:%S]%v");
  logger->set_formatter(std::move(formatter));
  return logger;
}

// SysLogger on the file <folder>/Log.log; stopped by Engine::Reset, which
// quits it as the application's end does and destroys it.
void StartSysLogger(const fs::path& folder) {
  fs::create_directories(folder);
  brio::engine::Application::set_persistentDataPath(folder.string());
  brio::SysLogger::Initialize();
}

void StopSysLogger() {
  brio::engine::Engine::NotifyQuit();
  brio::engine::Engine::Reset();
}

// The same records on both sides: "player <thread> moved to <i> ".
void OursBatch(int thread, int64_t count) {
  for (int64_t i = 1; i <= count; ++i) brio::Log::Info("player", thread, "moved to", i);
}

void SpdlogBatch(spdlog::logger& logger, int thread, int64_t count) {
  for (int64_t i = 1; i <= count; ++i) logger.info("player {} moved to {} ", thread, i);
}

double Seconds(Crew& crew, const std::function<void(int)>& work) {
  const auto start = Clock::now();
  crew.Run(work);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Totals {
  double ours = 0, spdlog = 0;
  uint64_t ourAllocations = 0;

  void Report(benchmark::State& state, int64_t recordsPerRun) const {
    const double records = static_cast<double>(recordsPerRun) * static_cast<double>(state.iterations());
    state.counters["ours_Mrec/s"] = records / ours / 1e6;
    state.counters["spdlog_Mrec/s"] = records / spdlog / 1e6;
    state.counters["allocs/record"] = static_cast<double>(ourAllocations) / records;
    state.SetItemsProcessed(static_cast<int64_t>(records) * 2);
    brio::bench::ReportRatio(state, ours, spdlog);
  }
};

void Buffered(benchmark::State& state) {
  Crew crew(static_cast<int>(state.range(0)));
  const int64_t each = kRecordsPerRun / crew.size();
  const fs::path folder = Folder() / ("buffered-" + std::to_string(crew.size()));
  StartSysLogger(folder / "brio");
  fs::create_directories(folder / "spdlog");
  auto logger = OpenSpdlog(folder / "spdlog" / "Log.log");
  const std::function<void(int)> ours = [each](int t) { OursBatch(t, each); };
  const std::function<void(int)> theirs = [&](int t) { SpdlogBatch(*logger, t, each); };
  crew.Run(ours);  // warm: buffers grown, the second's time stamp made
  crew.Run(theirs);
  Totals totals;
  for (auto _ : state) {
    const uint64_t before = brio::bench::AllocationCount();
    totals.ours += Seconds(crew, ours);
    totals.ourAllocations += brio::bench::AllocationCount() - before;
    totals.spdlog += Seconds(crew, theirs);
  }
  totals.Report(state, each * crew.size());
  logger.reset();
  StopSysLogger();
  fs::remove_all(folder);
}
BENCHMARK(Buffered)->Arg(1)->Arg(4)->ArgName("threads")->UseRealTime()->Unit(benchmark::kMillisecond);

void ClosedFile(benchmark::State& state) {
  Crew crew(static_cast<int>(state.range(0)));
  const int64_t each = kRecordsPerRun / crew.size();
  const fs::path folder = Folder() / ("closed-" + std::to_string(crew.size()));
  const fs::path ourFile = folder / "brio" / "Log.log";
  const fs::path theirFile = folder / "spdlog" / "Log.log";
  fs::create_directories(theirFile.parent_path());
  const std::function<void(int)> ours = [each](int t) { OursBatch(t, each); };
  Totals totals;
  for (auto _ : state) {
    auto start = Clock::now();
    const uint64_t before = brio::bench::AllocationCount();
    StartSysLogger(ourFile.parent_path());
    crew.Run(ours);
    StopSysLogger();
    totals.ourAllocations += brio::bench::AllocationCount() - before;
    totals.ours += std::chrono::duration<double>(Clock::now() - start).count();

    start = Clock::now();
    {
      auto logger = OpenSpdlog(theirFile);
      crew.Run([&](int t) { SpdlogBatch(*logger, t, each); });
    }  // the last reference: the sink closes the file
    totals.spdlog += std::chrono::duration<double>(Clock::now() - start).count();

    state.PauseTiming();
    const auto ourBytes = fs::file_size(ourFile), theirBytes = fs::file_size(theirFile);
    fs::remove(ourFile);
    fs::remove(theirFile);
    state.ResumeTiming();
    if (ourBytes != theirBytes) {
      state.SkipWithError(("the files differ: " + std::to_string(ourBytes) + " bytes against " +
                           std::to_string(theirBytes)).c_str());
      break;
    }
  }
  totals.Report(state, each * crew.size());
  fs::remove_all(folder);
}
BENCHMARK(ClosedFile)->Arg(1)->Arg(4)->ArgName("threads")->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
