// Records per second into the log file: SysLogger fed through the engine log
// (the path every message takes) against spdlog's basic file sink writing the
// same record format, with 1 and 4 logging threads.
#include <benchmark/benchmark.h>

#include <spdlog/logger.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/basic_file_sink.h>


#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include <brio/core/log.h>
#include <brio/core/sys_logger.h>
#include <brio/engine/application.h>
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder for both log files, removed when the program ends.
struct LogFolders {
  brio::bench::ScratchFolder scratch{"log"};
  LogFolders() {
    fs::create_directories(scratch.path() / "brio");
    fs::create_directories(scratch.path() / "spdlog");
  }
};

const fs::path& BenchFolder() {
  static const LogFolders folders;
  return folders.scratch.path();
}

void StartSysLogger() {
  static std::once_flag once;
  std::call_once(once, [] {
    brio::engine::Application::set_persistentDataPath((BenchFolder() / "brio").string());
    brio::SysLogger::Initialize();
  });
}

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

spdlog::logger& Spdlog() {
  static std::shared_ptr<spdlog::logger> logger = [] {
    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>((BenchFolder() / "spdlog" / "Log.log").string());
    auto made = std::make_shared<spdlog::logger>("bench", sink);
    auto formatter = std::make_unique<spdlog::pattern_formatter>();
    formatter->add_flag<LevelLabel>('*').set_pattern("%*[%m/%d/%Y %H:%M:%S]%v");
    made->set_formatter(std::move(formatter));
    return made;
  }();
  return *logger;
}

void SysLoggerRecords(benchmark::State& state) {
  StartSysLogger();
  int thread = state.thread_index();
  int64_t i = 0;
  for (auto _ : state) brio::Log::Info("player", thread, "moved to", ++i);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SysLoggerRecords)->Threads(1)->Threads(4)->UseRealTime();

void SpdlogBasicFileSinkRecords(benchmark::State& state) {
  spdlog::logger& logger = Spdlog();
  int thread = state.thread_index();
  int64_t i = 0;
  for (auto _ : state) logger.info("player {} moved to {} ", thread, ++i);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SpdlogBasicFileSinkRecords)->Threads(1)->Threads(4)->UseRealTime();

}  // namespace
