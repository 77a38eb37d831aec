/*
 * Brings the content cache up to date by stepping engine frames itself. RunUpdateJob picks the
 * package and the server, then runs the update check, the download, the optional verification and
 * the manifest load one after another. Each of these starts a call whose callback fills a local
 * optional, and StepUntil runs frames until that optional has a value. A step that fails returns
 * its code at once and the later ones don't run; a quit request noticed while waiting ends the job
 * with kUpdateInterrupted.
 */
#include "update_job.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include <brio/assets/sys_asset.h>
#include "content_server/content_server.h"
#include <brio/core/host_start.h>
#include <brio/core/path_kit.h>
#include <brio/core/string_kit.h>
#include "demo_content.h"
#include <brio/engine/application.h>
#include <brio/engine/error.h>
#include <brio/engine/frame_loop.h>
#include <brio/launcher/mgr_upgrade.h>
#include <brio/launcher/detail/upgrade_folders.h>
#include "progress_view.h"

namespace brio::player {
namespace {

using Clock = std::chrono::steady_clock;

const char* ResultName(CheckUpdateResult result) {
  switch (result) {
    case CheckUpdateResult::Failure: return "Failure";
    case CheckUpdateResult::NoUpdate: return "NoUpdate";
    case CheckUpdateResult::AssetsUpdate: return "AssetsUpdate";
    case CheckUpdateResult::HasNewVersion: return "HasNewVersion";
  }
  return "?";
}

// Steps frames in real time until `done` or a quit request; false on a
// quit. A frame lasts at least kFrameSeconds, as the player's loop paces
// them; the work of a frame counts towards it.
template <class Done, class EachFrame>
bool StepUntil(Done done, EachFrame eachFrame) {
  const auto pace = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameSeconds));
  auto last = Clock::now();
  // done() is asked before the quit flag, so a step that has finished counts as finished even if a
  // quit came in the same frame, and a callback that fires at once needs no frame at all.
  while (!done()) {
    if (engine::Application::quitRequested()) return false;
    auto now = Clock::now();
    engine::Engine::Step(std::chrono::duration<float>(now - last).count());
    last = now;
    eachFrame();
    // The target is counted from the frame's start: with a 10 ms pace, 4 ms of work leave about 6
    // ms of sleep and 15 ms leave none. Asking done() again spares the wait after the last frame.
    if (!done()) std::this_thread::sleep_until(now + pace);
  }
  return true;
}

// Stops the update's tasks (keeping what they received) and says so.
int Interrupted(const char* during) {
  // main returns straight away on kUpdateInterrupted, so the quit has to be announced here. The
  // callers' locals, which their callbacks hold by reference, are still alive during this call.
  engine::Engine::NotifyQuit();
  std::printf("%s: interrupted\n", during);
  std::fflush(stdout);
  return kUpdateInterrupted;
}

// Hashes every cache file against the cache's index and fetches the
// damaged ones; 0 when the cache is whole at the end.
int VerifyCache(MgrUpgrade* upgrade) {
  // Empty means no answer yet, which a plain CacheCheck couldn't tell from a result.
  std::optional<MgrUpgrade::CacheCheck> check;
  upgrade->VerifyCache([&check](MgrUpgrade::CacheCheck result) { check = std::move(result); });
  if (!StepUntil([&] { return check.has_value(); }, [] {})) return Interrupted("verify cache");
  std::string damaged;
  for (const auto& name : check->damaged) damaged += " " + name;
  std::printf("verify cache: %d files checked, %zu damaged%s, %s\n", check->checked, check->damaged.size(), damaged.c_str(),
              check->repaired ? "cache whole" : "could not repair");
  std::fflush(stdout);
  return check->repaired ? 0 : 1;
}

// Loads the bundle manifest from the cache (or the package) as the boot
// sequence does after the update, and says what it holds.
int LoadManifest() {
  std::optional<bool> loaded;
  SysAsset::Instance()->LoadManifest([&loaded](bool ok) { loaded = ok; });
  if (!StepUntil([&] { return loaded.has_value(); }, [] {})) return Interrupted("manifest");
  // The pointer is checked as well as the flag because the manifest is dereferenced below.
  if (!*loaded || !SysAsset::Instance()->manifest()) {
    std::printf("manifest: could not be loaded\n");
    std::fflush(stdout);
    return 1;
  }
  std::printf("manifest: %zu bundles\n", SysAsset::Instance()->manifest()->bundleNames().size());
  std::fflush(stdout);
  return 0;
}

// The download with its progress; 0 when the cache is current.
int Download(MgrUpgrade* upgrade, Clock::time_point started) {
  std::optional<bool> downloaded;
  ProgressView view(stdout);
  upgrade->DownloadFileList([&downloaded](bool ok) { downloaded = ok; });
  bool finished = StepUntil([&] { return downloaded.has_value(); },
                            [&] {
                              // Nothing is shown while the total is still 0, so the view doesn't
                              // open with an empty "0 of 0" state.
                              if (upgrade->total() > 0) view.Show(upgrade->count(), upgrade->download(), upgrade->total());
                            });
  // Comes before every message below, the interruption's included, so that none of them lands on
  // the bar's line.
  view.Finish();
  if (!finished) return Interrupted("update");
  if (!*downloaded) {
    std::printf("update: the server's file index could not be read\n");
    std::fflush(stdout);
    return 1;
  }
  // `started` was taken before the update check, so the time covers the check as well as the
  // download.
  double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  std::printf("update: %d files, %s in %.2f s, version %s, cache %s\n", upgrade->count(),
              StringKit::ToFileSize(upgrade->download()).c_str(), seconds, upgrade->localVersion().ToString().c_str(),
              upgrade::CacheFolder().c_str());
  std::fflush(stdout);
  return 0;
}

}  // namespace

int RunUpdateJob(const UpdateJobOptions& options) {
  // Declared at function level so that an embedded server lives until the job returns; the later
  // steps use its address.
  std::optional<tools::ContentServer> server;
  std::string cdn = options.cdn;
  DemoDeployment demo;
  try {
    // Built even when a package or an address is given: its resources fill in for a package that
    // has none, and its server folder is served when there is no address. No code modules or
    // signing key are passed.
    demo = BuildDemo(options.demoSource, options.demoWork);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "brio-player: cannot build the demo content: %s\n", error.what());
    return 1;
  }
  PackageFolders package{demo.package, demo.resources};
  if (!options.dataPath.empty()) {
    try {
      package = FindPackageFolders(options.dataPath);  // brio-build's folder, or its StreamingAssets
    } catch (const Error& error) {
      std::fprintf(stderr, "brio-player: --data %s\n", error.what());
      return 1;
    }
    if (package.resources.empty()) package.resources = demo.resources;
  }
  // Together with the next line this replaces the raw --data path main set earlier, which may be
  // empty or the folder above StreamingAssets.
  engine::Application::set_resourcesPath(package.resources.string());
  engine::Application::set_streamingAssetsPath(package.streamingAssets.string());
  if (cdn.empty()) {
    server.emplace(demo.server);
    try {
      server->Start();
    } catch (const Error& error) {
      std::fprintf(stderr, "brio-player: %s\n", error.what());
      return 1;
    }
    cdn = server->url();
    std::printf("content server: %s (serving %s)\n", cdn.c_str(), demo.server.c_str());
  }
  std::fflush(stdout);
  PathKit::Startup();

  MgrUpgrade* upgrade = MgrUpgrade::Instance();
  // The template names the deployment's server; the player's own wins.
  upgrade->UseServer(cdn);
  auto started = Clock::now();

  std::optional<CheckUpdateResult> checked;
  upgrade->CheckUpdate([&checked](CheckUpdateResult result) { checked = result; });
  if (!StepUntil([&] { return checked.has_value(); }, [] {})) return Interrupted("update check");
  std::printf("update check: %s, %s -> %s\n", ResultName(*checked), upgrade->localVersion().ToString().c_str(),
              upgrade->remoteVersion().ToString().c_str());
  if (*checked == CheckUpdateResult::Failure) {
    std::fflush(stdout);
    return 1;
  }
  // NoUpdate and HasNewVersion skip the download and still go on to the manifest, so the job can
  // end with 0 for them too.
  if (*checked == CheckUpdateResult::AssetsUpdate) {
    if (int failed = Download(upgrade, started); failed != 0) return failed;
  }
  if (options.verifyCache) {
    if (*checked == CheckUpdateResult::HasNewVersion) {
      std::printf("verify cache: skipped, the server needs a new package\n");
    } else if (int failed = VerifyCache(upgrade); failed != 0) {
      return failed;
    }
  }
  return LoadManifest();
}

}  // namespace brio::player
