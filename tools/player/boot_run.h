#pragma once
// The player's real start-up: a package folder and a content server (the
// embedded one serving the demo deployment unless a server is given), the
// start-up scene with Bootstrap, and the frame loop, headless. The
// terminal shows what the launcher's windows show and the boot's steps;
// at the end a summary says what ran and how long each step took.
#include <chrono>
#include <filesystem>
#include <string>

#include <brio/engine/frame_loop.h>

namespace brio::player {

struct BootRunOptions {
  std::string cdn;            // the content server; "" for the embedded demo server
  std::string dataPath;       // the packaged data folder; "" for the demo's package
  std::string resourcesPath;  // the built-in resources; "" for the demo's
  std::filesystem::path demoSource;  // the demo content folder
  std::filesystem::path demoWork;    // where the demo deployment is built
  std::filesystem::path demoModule;  // the demo game code module and its signing key
  std::filesystem::path demoKey;
  engine::RunLimits limits;
  std::chrono::steady_clock::time_point processStart;
};

// Runs the start-up and the game until the application quits, a limit is
// reached or the boot stops; returns the exit code (exit_codes.h).
int RunBoot(const BootRunOptions& options);

}  // namespace brio::player
