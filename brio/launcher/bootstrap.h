#pragma once
// Bootstrap: the boot sequence. Its component sits on an object of the
// application's start-up scene; when the engine creates it, it keeps its
// object across scene changes and, unless `splash` is set, starts the
// sequence. Each step starts asynchronous work and goes on in its callback:
//
//  1. the update check (MgrUpgrade), the loading window open with the tip
//     "Check udpate..." gliding towards 10 %;
//  2. when only content changed, the download, mirrored into the loading
//     window every 0.1 s ("1.2MB/4.8MB", never below 10 %);
//  3. the bundle manifest (SysAsset), retried silently three times one
//     second apart, then through the message box "Failed to download the
//     manifest file, please click retry!" (both buttons retry);
//  4. the preload step (nothing is loaded there);
//  5. the game code: one interface image per name of AOTMetaAssemblyNames()
//     registered with the code loader ("Assets/Content/Core/<name>.bytes"; a
//     missing one logs "Dll [<name>] not found " and the boot goes on), the
//     game code module loaded ("Assets/Content/Dll/<file>.bytes"; missing or
//     refused, it logs "ass not found" and the boot stops with the loading
//     window showing), a warm-up pass that attaches each of its component
//     types to a temporary object, and the clone of the entry template
//     "Assets/Content/Core/HotfixEntry.tmpl", whose components take over.
// A server with another major or minor version gets the one-button box "A
// new version has been detected, please download again!", which quits the
// application with code 0.
//
// The boot opens and feeds the loading window but never closes it: the
// game code does, with MgrLoading::StopLoading().
//
// What is the application build's, not the code's: the interface names
// (the code loader's InterfaceNames()) and the game code module's file
// name, which the content build writes into the package's built-in
// resources as "Core/CodeModule" (a text file holding the name, from
// brio-build's first --module). Images and the module are verified with the
// package's public key ("Core/CodeSigningKey"); whatever does not verify is
// logged with the reason and treated as absent.
//
// Failures of the check or of the server's index are retried without end,
// as the boot has nothing else to do; the first retry comes at once, the
// later ones wait 0.25 s doubling up to 15 s, and each failure is logged
// with its wait, so a server that stays away shows in the log without
// flooding it (or the server).
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <brio/core/mono_singleton.h>
#include <brio/core/time_elapsed.h>
#include <brio/engine/asset_ref.h>
#include <brio/engine/code/code_loader.h>
#include <brio/launcher/check_update_result.h>

namespace brio {

// A step of a start-up, with how long it took and how many loads it made.
struct InitializeStep {
  std::string step;
  int32_t duration = 0;
  int32_t loadingTimes = 0;
};

// Where the boot sequence stands.
enum class BootState : int32_t {
  Idle,                    // created with a splash: nothing started
  Checking,                // the update check runs
  AskingToReinstall,       // the server needs a new package: the box is up
  Downloading,             // changed files are downloaded
  LoadingManifest,
  WaitingToRetryManifest,  // a silent retry is due in a second
  AskingToRetryManifest,   // the retry box is up
  LoadingHotfix,           // interface images, the module, the warm-up
  CloningEntry,            // the entry template is cloned
  HandedOver,              // the entry runs: the game code has the screen
  Stopped,                 // no game code (or no entry) could be had
};

const char* BootStateName(BootState state);

class Bootstrap : public MonoSingleton<Bootstrap> {
 public:
  Bootstrap();

  // The interface images registered before the game code loads, in order.
  static const std::vector<std::string>& AOTMetaAssemblyNames();
  // The built-in resource naming the game code module's file.
  static constexpr const char* kCodeModuleResource = "Core/CodeModule";
  static constexpr const char* kEntryPath = "Assets/Content/Core/HotfixEntry.tmpl";

  // Hears every state the boot enters, as it enters it (a host's progress
  // view, a test); one listener per process, null for none.
  static void SetStateListener(std::function<void(BootState)> listener);

  BootState state() const { return state_; }
  // The module the boot loaded, once it has.
  const engine::CodeModule* codeModule() const { return module_; }

  int32_t tryTimes = 0;  // consecutive failed manifest loads since the last retry box
  TimeElapsed elapsed{true};
  int64_t timer = -1;    // the download's progress timer, -1 when none runs
  engine::AssetRef splash;

 protected:
  void OnCreate() override;

 private:
  void Enter();
  void CheckUpdate();
  void OnCheckUpdate(CheckUpdateResult result);
  void DownLoadUpdate();
  void LoadManifest();
  void RequestManifest();
  void OnLoadManifest(bool ok);
  void LoadPreload();
  void LoadHotfix();

  void SetState(BootState state);
  // Runs `retry` after the failure's wait (at once for the first).
  void Retry(int32_t& failures, const std::string& what, void (Bootstrap::*retry)());
  void ShowDownloadProgress();
  void RegisterImages();
  const engine::CodeModule* LoadGameModule();
  void WarmUp(const engine::CodeModule& module);

  BootState state_ = BootState::Idle;
  int32_t checkFailures_ = 0;
  int32_t indexFailures_ = 0;
  std::optional<engine::CodeLoader> loader_;
  const engine::CodeModule* module_ = nullptr;
};

}  // namespace brio
