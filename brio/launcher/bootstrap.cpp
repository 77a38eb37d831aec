/*
 * Runs start-up as a chain of steps: update check, optional download, manifest, then the game code
 * and its entry template. The first three start asynchronous work and return, and their completion
 * callbacks choose the next step, until the state is HandedOver or Stopped. Those callbacks hold a
 * Weak link and do nothing once the component is gone. Failed checks and downloads share Retry,
 * with a failure counter each, while the manifest counts its attempts in `tryTimes` and in the end
 * asks the user.
 */
#include <brio/launcher/bootstrap.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include <brio/assets/sys_asset.h>
#include <brio/core/application_kit.h>
#include <brio/core/log.h>
#include <brio/core/string_kit.h>
#include <brio/engine/reflect.h>
#include <brio/engine/scene_director.h>
#include <brio/engine/scene_object.h>
#include <brio/launcher/launcher_args.h>
#include <brio/launcher/mgr_loading.h>
#include <brio/launcher/mgr_upgrade.h>
#include <brio/launcher/win_msg_error.h>
#include <brio/schedule/timer.h>

namespace brio {
namespace {

const auto reflectBootstrap = engine::Reflect<Bootstrap>("Bootstrap")
                                  .Base<engine::Behaviour>()
                                  .Field("splash", &Bootstrap::splash)
                                  .Property("state", &Bootstrap::state);

constexpr double kFirstRetryWait = 0.25;
constexpr double kLongestRetryWait = 15.0;

// The wait before the retry after `failures` consecutive failures: none for
// the first, then 0.25 s doubling up to 15 s.
double RetryWait(int32_t failures) {
  if (failures <= 1) return 0.0;
  // Two failures give 0.25 * 2^0 = 0.25 s, three give 0.5 s, seven give 8 s, and eight would give
  // 16 s but are cut to 15 s. Capping the exponent at 16 keeps the power small however long the
  // failures go on.
  return std::min(kLongestRetryWait, kFirstRetryWait * std::pow(2.0, std::min(failures - 2, 16)));
}

std::function<void(BootState)>& StateListener() {
  // Built on first use, so a listener can be set before a Bootstrap exists.
  static std::function<void(BootState)> listener;
  return listener;
}

}  // namespace

const char* BootStateName(BootState state) {
  switch (state) {
    case BootState::Idle: return "idle";
    case BootState::Checking: return "checking";
    case BootState::AskingToReinstall: return "asking to reinstall";
    case BootState::Downloading: return "downloading";
    case BootState::LoadingManifest: return "loading manifest";
    case BootState::WaitingToRetryManifest: return "waiting to retry the manifest";
    case BootState::AskingToRetryManifest: return "asking to retry the manifest";
    case BootState::LoadingHotfix: return "loading hot-fix code";
    case BootState::CloningEntry: return "cloning the entry";
    case BootState::HandedOver: return "handed over";
    case BootState::Stopped: return "stopped";
  }
  return "?";
}

Bootstrap::Bootstrap() = default;

const std::vector<std::string>& Bootstrap::AOTMetaAssemblyNames() {
  static const std::vector<std::string> names = engine::InterfaceNames();
  return names;
}

void Bootstrap::SetStateListener(std::function<void(BootState)> listener) { StateListener() = std::move(listener); }

void Bootstrap::SetState(BootState state) {
  // Stored before the listener runs, so a listener that reads state() sees the state it is told
  // of.
  state_ = state;
  if (StateListener()) StateListener()(state);
}

void Bootstrap::OnCreate() {
  engine::SceneDirector::KeepAcrossScenes(&sceneObject());
  if (splash.empty()) Enter();
}

void Bootstrap::Enter() {
  MgrLoading* loading = MgrLoading::Instance();
  loading->StartLoading();
  loading->SetTip("Check udpate...");
  loading->SetProgress(0.1f, 10.0f);
  CheckUpdate();
}

void Bootstrap::CheckUpdate() {
  SetState(BootState::Checking);
  engine::Weak<Bootstrap> self(this);
  MgrUpgrade::Instance()->CheckUpdate([self](CheckUpdateResult result) {
    if (Bootstrap* boot = self.get()) boot->OnCheckUpdate(result);
  });
}

void Bootstrap::OnCheckUpdate(CheckUpdateResult result) {
  // Any result but Failure ends the run of failures, so a later outage starts again with an
  // immediate retry.
  if (result != CheckUpdateResult::Failure) checkFailures_ = 0;
  switch (result) {
    case CheckUpdateResult::HasNewVersion: {
      SetState(BootState::AskingToReinstall);
      auto arg = std::make_shared<MsgErrorArg>();
      arg->content = "A new version has been detected, please download again!";
      arg->button2 = "";
      arg->callback = [](bool) { ApplicationKit::Quit(0); };
      WinMsgError::OpenInstance(std::move(arg));
      return;
    }
    case CheckUpdateResult::AssetsUpdate: DownLoadUpdate(); return;
    case CheckUpdateResult::Failure: Retry(checkFailures_, "The update check", &Bootstrap::CheckUpdate); return;
    default: LoadManifest(); return;
  }
}

// `failures` refers to the caller's member and is raised before `retry` runs, since a retry that
// fails at once comes back here and must find the new count. The second failure in a row already
// goes through the timer, so immediate retries cannot nest without end.
void Bootstrap::Retry(int32_t& failures, const std::string& what, void (Bootstrap::*retry)()) {
  ++failures;
  const double wait = RetryWait(failures);
  if (wait <= 0.0) {
    Log::Warn(what + " failed; retrying at once");
    (this->*retry)();
    return;
  }
  Log::Warn(fmt::format("{} failed {} times in a row; retrying in {:g} s", what, failures, wait));
  engine::Weak<Bootstrap> self(this);
  Timer::Delay(&sceneObject(), static_cast<float>(wait), [self, retry](const std::any&) {
    if (Bootstrap* boot = self.get()) (boot->*retry)();
  });
}

void Bootstrap::DownLoadUpdate() {
  SetState(BootState::Downloading);
  MgrLoading* loading = MgrLoading::Instance();
  loading->StartLoading();
  loading->SetTip("Downloading...");
  // A retry arrives here with the previous loop still running, because the failure path below does
  // not remove it; without this line two loops would feed the window.
  Timer::Remove(timer);
  engine::Weak<Bootstrap> self(this);
  timer = Timer::Loop(&sceneObject(), 0.1f, [self](const std::any&) {
    if (Bootstrap* boot = self.get()) boot->ShowDownloadProgress();
  });
  MgrUpgrade::Instance()->DownloadFileList([self](bool ok) {
    Bootstrap* boot = self.get();
    if (boot == nullptr) return;
    if (!ok) {
      boot->Retry(boot->indexFailures_, "The download (the server's file index)", &Bootstrap::DownLoadUpdate);
      return;
    }
    boot->indexFailures_ = 0;
    // The last counts, so that the window does not keep those of the
    // timer's last call, which may be short of the end.
    boot->ShowDownloadProgress();
    Timer::Remove(boot->timer);
    boot->LoadManifest();
  });
}

void Bootstrap::ShowDownloadProgress() {
  MgrUpgrade* upgrade = MgrUpgrade::Instance();
  const int64_t total = upgrade->total();
  const int64_t download = upgrade->download();
  // A zero total gives 0 instead of a division by zero, and the window then shows the 10 % floor.
  // With 1.2 MB of 4.8 MB the fraction is 0.25.
  const float fraction = total != 0 ? static_cast<float>(static_cast<double>(download) / static_cast<double>(total)) : 0.0f;
  MgrLoading* loading = MgrLoading::Instance();
  loading->SetProgress(std::max(fraction, 0.1f), 0.1f);
  loading->SetTip(StringKit::ToFileSize(download) + "/" + StringKit::ToFileSize(total));
}

void Bootstrap::LoadManifest() {
  elapsed.Mark();
  RequestManifest();
}

void Bootstrap::RequestManifest() {
  SetState(BootState::LoadingManifest);
  engine::Weak<Bootstrap> self(this);
  SysAsset::Instance()->LoadManifest([self](bool ok) {
    if (Bootstrap* boot = self.get()) boot->OnLoadManifest(ok);
  });
}

void Bootstrap::OnLoadManifest(bool ok) {
  if (ok) {
    tryTimes = 0;
    LoadPreload();
    return;
  }
  // A retry loads the manifest again without marking `elapsed`.
  engine::Weak<Bootstrap> self(this);
  auto again = [self] {
    if (Bootstrap* boot = self.get()) boot->RequestManifest();
  };
  // The first three failures find `tryTimes` at 0, 1 and 2 and retry after a second; the fourth
  // finds 3 and opens the box. The reset gives the user's retry another three silent attempts.
  if (tryTimes > 2) {
    tryTimes = 0;
    SetState(BootState::AskingToRetryManifest);
    auto arg = std::make_shared<MsgErrorArg>();
    arg->content = "Failed to download the manifest file, please click retry!";
    arg->callback = [again](bool) { again(); };
    WinMsgError::OpenInstance(std::move(arg));
    return;
  }
  ++tryTimes;
  SetState(BootState::WaitingToRetryManifest);
  // No owning object is passed to this delay, so the Weak link in `again` is what keeps a late
  // call off a destroyed component.
  Timer::Delay(1.0f, [again](const std::any&) { again(); });
}

void Bootstrap::LoadPreload() {
  elapsed.Mark();
  LoadHotfix();
}

void Bootstrap::LoadHotfix() {
  SetState(BootState::LoadingHotfix);
  // Created once and kept as a member, since `module_` is a plain pointer obtained from this
  // loader.
  if (!loader_) loader_.emplace(engine::CodeLoader::WithPackageKey());
  RegisterImages();
  module_ = LoadGameModule();
  if (module_ == nullptr) {
    Log::Error("ass not found");
    SetState(BootState::Stopped);
    return;
  }
  WarmUp(*module_);
  SetState(BootState::CloningEntry);
  AssetWrapper* entry = SysAsset::Instance()->LoadAsset(kEntryPath);
  // A failed load short-circuits, so Clone() is not called on null. Either failure ends in Stopped
  // with `module_` still set.
  if (entry == nullptr || entry->Clone() == nullptr) {
    Log::Error(std::string("The entry template ") + kEntryPath + " could not be cloned; the game code does not start");
    SetState(BootState::Stopped);
    return;
  }
  SetState(BootState::HandedOver);
}

}  // namespace brio
