// brio-player: starts the application headless, as a device does (see
// boot_run.h), or only updates the content cache (update_job.h).
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <brio/core/log.h>
#include <brio/core/sys_logger.h>
#include <brio/engine/application.h>
#include <brio/engine/error.h>
#include <brio/engine/frame_loop.h>
#include "boot_run.h"
#include "exit_codes.h"
#include "options.h"
#include "player_host.h"
#include "screenshot.h"
#include "update_job.h"

namespace {

std::atomic<int> g_signal{0};
// Whether frames run: from then on the loop turns a signal into a quit.
std::atomic<bool> g_looping{false};

// Before the first frame (the demo content is being built, the server
// started) nothing would look at the flag for a while: end at once.
void OnSignal(int signal) {
  g_signal.store(signal);
  if (!g_looping.load()) {
    static const char kSaid[] = "brio-player: interrupted during set-up\n";
    [[maybe_unused]] ssize_t written = write(STDOUT_FILENO, kSaid, sizeof kSaid - 1);
    _exit(128 + signal);
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace brio;
  const auto processStart = std::chrono::steady_clock::now();
  player::Options options;
  player::Options defaults;
  std::vector<std::string> arguments(argv + 1, argv + argc);
  std::optional<std::string> screenshotFile;
  defaults.persistentPath = BRIO_BUILD_DIR "/player/persistent";
  try {
    screenshotFile = player::TakeScreenshotOption(arguments);
    options = player::ParseOptions(arguments, defaults);
  } catch (const Error& error) {
    std::fprintf(stderr, "brio-player: %s\n", error.what());
    return player::kExitUsage;
  }
  if (options.help) {
    std::fputs((player::Usage() + player::ScreenshotUsage()).c_str(), stdout);
    return 0;
  }
  std::error_code failure;
  std::filesystem::create_directories(options.persistentPath, failure);
  if (failure) {
    std::fprintf(stderr, "brio-player: cannot create %s: %s\n", options.persistentPath.c_str(),
                 failure.message().c_str());
    return 1;
  }
  engine::EngineLog::SetConsoleEcho(true);
  engine::Application::set_persistentDataPath(options.persistentPath);
  engine::Application::set_streamingAssetsPath(options.dataPath);
  std::printf("persistent data: %s\n", engine::Application::persistentDataPath().c_str());
  SysLogger::Initialize();
  if (SysLogger::IsValid()) std::printf("log file: %s\n", SysLogger::Instance()->path().c_str());
  std::fflush(stdout);

  // A signal only sets a flag; the loop turns it into a quit request.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  engine::Engine::AddInputHandler([] {
    g_looping.store(true);
    if (g_signal.load() != 0) engine::Application::Quit(128 + g_signal.load());
  });
  player::InstallPlayerHost();
  Log::Info("brio-player", "started");
  if (options.updateOnly) {
    int failed = player::RunUpdateJob({.cdn = options.cdn,
                                       .dataPath = options.dataPath,
                                       .demoSource = BRIO_SOURCE_DIR "/examples/content",
                                       .demoWork = BRIO_BUILD_DIR "/player/demo",
                                       .verifyCache = options.verifyCache});
    if (failed == player::kUpdateInterrupted) {
      std::printf("brio-player: interrupted by signal %d\n", g_signal.load());
      return 128 + g_signal.load();
    }
    // The job steps frames itself, without the frame loop's end: the
    // services hear of the quit here, and the logger writes out its buffer.
    engine::Engine::NotifyQuit();
    return failed;
  }
  // Opened before the run, so that every frame of it is drawn, and read
  // back after it, whichever way the run ended.
  player::Screenshot screenshot(screenshotFile);
  if (options.update) {
    return screenshot.Finish(player::RunBoot({.cdn = options.cdn,
                            .dataPath = options.dataPath,
                            .resourcesPath = options.resourcesPath,
                            .demoSource = BRIO_SOURCE_DIR "/examples/content",
                            .demoWork = BRIO_BUILD_DIR "/player/boot-demo",
                            .demoModule = BRIO_DEMO_MODULE,
                            .demoKey = BRIO_DEMO_KEY,
                            .limits = {.frames = options.frames, .seconds = options.seconds},
                            .processStart = processStart}));
  }
  return screenshot.Finish(engine::Engine::Run({.frames = options.frames, .seconds = options.seconds}));
}
