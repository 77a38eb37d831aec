/*
 * Prepares the content, points the engine at it, runs the frame loop and turns the way it ended
 * into an exit code. RunBoot first settles the package, the resources and the server address,
 * filling gaps from the demo deployment. A state listener and a per-frame renderer then feed one
 * BootSummary while the engine runs. After the loop, the summary's state, the quit request and the
 * loop's return value together decide the result.
 */
#include "boot_run.h"

#include <cstdio>
#include <optional>

#include <brio/core/host_start.h>
#include <brio/core/path_kit.h>
#include <brio/engine/application.h>
#include <brio/engine/log.h>
#include <brio/engine/scene.h>
#include <brio/engine/scene_director.h>
#include <brio/engine/scene_object.h>
#include <brio/launcher/bootstrap.h>
#include <brio/launcher/mgr_upgrade.h>
#include "boot_summary.h"
#include "content_server/content_server.h"
#include "demo_content.h"
#include "exit_codes.h"
#include "terminal_screen.h"

namespace brio::player {
namespace {

constexpr const char* kStartUpScene = "StartUp";

// Flushed after each line so that progress shows at once even when the output goes to a pipe or a
// file.
void Say(const std::string& text) {
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}

}  // namespace

int RunBoot(const BootRunOptions& options) {
  // The content: the demo deployment unless a package, its resources and a
  // server are all given.
  std::optional<tools::ContentServer> server;
  // Working copies, because empty options are filled in below. The optional server above is
  // declared at function level so that an embedded one lives through the whole run.
  std::string cdn = options.cdn;
  std::string data = options.dataPath;
  std::string resources = options.resourcesPath;
  if (!data.empty()) {
    try {
      PackageFolders package = FindPackageFolders(data);  // brio-build's folder, or its StreamingAssets
      data = package.streamingAssets.string();
      // Resources named by the caller win over those found beside the package.
      if (resources.empty()) resources = package.resources.string();
    } catch (const Error& error) {
      std::fprintf(stderr, "brio-player: --data %s\n", error.what());
      return kExitSetupFailed;
    }
  }
  // One gap is enough to build the whole demo, but only the empty values are taken from it. With a
  // package given and no server, the package and its resources stay the caller's and only the
  // server is the demo's.
  if (cdn.empty() || data.empty() || resources.empty()) {
    DemoDeployment demo;
    try {
      demo = BuildDemo(options.demoSource, options.demoWork, {options.demoModule}, options.demoKey);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "brio-player: cannot build the demo content: %s\n", error.what());
      return kExitSetupFailed;
    }
    if (data.empty()) data = demo.package.string();
    if (resources.empty()) resources = demo.resources.string();
    if (cdn.empty()) {
      server.emplace(demo.server);
      try {
        server->Start();
      } catch (const std::exception& error) {
        std::fprintf(stderr, "brio-player: %s\n", error.what());
        return kExitSetupFailed;
      }
      cdn = server->url();
      Say("content server: " + cdn + " (serving " + demo.server.string() + ")");
    }
  }
  engine::Application::set_streamingAssetsPath(data);
  engine::Application::set_resourcesPath(resources);
  engine::Application::set_headless(true);
  // What the game code says is what the demo shows.
  engine::EngineLog::SetConsoleLevel(engine::LogType::Log);
  PathKit::Startup();
  Say("package: " + data + ", resources: " + resources);

  // The deployment's template names its server; the player's own wins.
  MgrUpgrade* upgrade = MgrUpgrade::Instance();
  upgrade->UseServer(cdn);

  // Declared before the listener, the screen and the renderer, whose callbacks all refer to it.
  BootSummary summary(options.processStart);
  Bootstrap::SetStateListener([&summary](BootState state) {
    summary.Enter(state);
    Say(std::string("boot: ") + BootStateName(state));
    // With no game code nothing more can happen: end instead of waiting.
    if (state == BootState::Stopped) engine::Application::Quit(kExitBootStopped);
  });
  TerminalScreen screen(stdout, [&summary] { return !summary.entryRunning(); });
  const auto started = std::chrono::steady_clock::now();
  bool reported = false;
  int64_t renderer = engine::Engine::AddRenderer([&] {
    // This comes first because it may flip entryRunning(); the same frame then finishes the screen
    // and prints the timing line. `reported` keeps that to one time.
    summary.Frame();
    screen.Frame(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    if (summary.entryRunning() && !reported) {
      reported = true;
      screen.Finish();
      Say("boot: " + summary.Line());
    }
  });

  // The start-up scene holds the one object with Bootstrap; creating it
  // starts the boot (at the end of the first frame, when the scene loads).
  engine::SceneDirector::RegisterScene(kStartUpScene, [](engine::Scene& scene) {
    engine::SceneObject::CreateIn(scene, "Bootstrap")->Attach<Bootstrap>();
  });
  engine::SceneDirector::BeginLoad(kStartUpScene);

  const int code = engine::Engine::Run(options.limits);
  // The renderer and the listener hold references to locals of this function, so both must be
  // detached before it returns.
  engine::Engine::RemoveRenderer(renderer);
  Bootstrap::SetStateListener(nullptr);
  screen.Finish();

  const std::optional<int> quit = engine::Application::quitRequested();
  int exitCode = kExitOk;
  std::string how;
  // Tested first because the listener's own Quit on Stopped also leaves a quit request, which the
  // later branches would take for an ordinary quit.
  if (summary.state() == BootState::Stopped) {
    exitCode = kExitBootStopped;
    how = "the boot stopped: the game code was missing or refused (see the log)";
  } else if (quit.has_value() && code >= kExitSignalBase) {
    // A code at or above the base carries a signal number: kExitSignalBase + 15 is reported as
    // signal 15.
    exitCode = code;
    how = "interrupted by signal " + std::to_string(code - kExitSignalBase);
  } else if (quit.has_value()) {
    exitCode = code;
    // A pending reinstall changes only the wording; the application's code is passed on as it is.
    how = summary.state() == BootState::AskingToReinstall
              ? "the server needs a new package; the application quit with " + std::to_string(code)
              : "the application quit with " + std::to_string(code);
  } else if (summary.entryRunning()) {
    // The exit code stays kExitOk: running into the limit after the game code took over counts as
    // success.
    how = "the run limit was reached while the game code ran";
  } else {
    exitCode = kExitBootUnfinished;
    how = std::string("the run limit was reached before the game code took over (boot: ") +
          BootStateName(summary.state()) + ")";
  }
  Say("summary: " + summary.Line());
  Say("summary: " + how + "; exit code " + std::to_string(exitCode));
  return exitCode;
}

}  // namespace brio::player
