// The demo game code module. The boot sequence loads it from the demo
// content (Assets/Content/Dll/), then clones Assets/Content/Core/HotfixEntry,
// whose GameEntry component is the game's entry. The entry takes over the
// screen: it stops the loading window, opens the demo's own window through
// the launcher, asks the native host for its platform, beats a timer on the
// bus and reads the content. When the host is headless it plays a short
// script (taps Play, answers the box) and ends the demo after `demoSeconds`.
#include <any>
#include <cstdint>
#include <string>

#include <brio/assets/sys_asset.h>
#include <brio/core/application_kit.h>
#include <brio/core/log.h>
#include <brio/core/sys_notify.h>
#include <brio/engine/application.h>
#include <brio/engine/asset_ref.h>
#include <brio/engine/code/module_entry.h>
#include <brio/engine/component.h>
#include <brio/engine/content/text_file.h>
#include <brio/engine/transform.h>
#include <brio/engine/ui/input.h>
#include <brio/launcher/mgr_loading.h>
#include <brio/launcher/win_launcher.h>
#include <brio/launcher/win_msg_error.h>
#include <brio/schedule/tick_behaviour.h>
#include <brio/schedule/tick_delay.h>
#include <brio/net/java_bridge.h>
#include <brio/schedule/timer.h>
#include <brio/ui/sys_window.h>
#include "demo_main_window.h"

namespace demo {
namespace {

// The demo's own bus channel (channel 0 belongs to the resident code).
constexpr int64_t kDemoChannel = 7;

class GameEntry : public brio::engine::Behaviour, public brio::IObserver {
 public:
  brio::engine::AssetRef firstWindow;  // the demo's window, opened through the launcher
  brio::engine::AssetRef settings;
  brio::engine::AssetRef credits;      // a text asset shown in the log
  float demoSeconds = 4.0f;            // how long a headless run lasts

  // Beats of its timer so far.
  int32_t beats() const { return beats_; }

  void OnNotify(const brio::NotifyMessage& message) override {
    brio::Log::Info("demo game heard", message.name(), beats_);
  }

 protected:
  void OnStart() override {
    brio::Log::Info("demo game build", BRIO_MODULE_BUILD_ID, "entry running");
    // The game's screen is coming: the loading window fills up and goes.
    brio::MgrLoading::Instance()->StopLoading();
    brio::SysNotify::Instance()->AddObserver(kDemoChannel, this);
    // A beat on the bus twice a second, for as long as the entry lives.
    timer_ = brio::Timer::Loop(this, 0.5f, [this](const std::any&) {
      brio::SysNotify::Instance()->Notify(kDemoChannel, "MsgOnDemoBeat", ++beats_);
    });
    if (!credits.empty()) ShowCredits();
    // The native host answers at the start of a later frame (the player's
    // own host says "brio-player").
    brio::JavaBridge::Instance()->Call("getPlatform", nullptr, [](const std::string& answer) {
      brio::Log::Info("demo game host answered", answer);
    });
    brio::engine::Weak<GameEntry> self(this);
    brio::WinLauncher::OpenInstance(
        [self](brio::ViewWindow* window) {
          GameEntry* entry = self.get();
          if (entry == nullptr) return;
          entry->main_ = dynamic_cast<WinDemoMain*>(window);
          brio::Log::Info("demo game: opened", window != nullptr ? window->name() : std::string("no window"));
        },
        firstWindow.path, nullptr);
    if (brio::engine::Application::isHeadless()) PlayScript();
  }

  void OnDestroying() override {
    brio::Timer::Remove(timer_);
    if (brio::SysNotify::IsValid()) brio::SysNotify::Instance()->RemoveObserver(kDemoChannel, this);
  }

 private:
  void ShowCredits() {
    brio::AssetWrapper* handle = brio::SysAsset::Instance()->LoadAsset(credits.path);
    if (handle == nullptr) return;  // the asset system has said why
    auto* text = handle->Require<brio::engine::TextFile>(this);
    std::string content(text->text());
    brio::Log::Info("demo game credits:", content.substr(0, content.find('\n')));
  }

  // What a player would do, a second apart: press Play, answer the box,
  // then the demo ends.
  void PlayScript() {
    brio::engine::Weak<GameEntry> self(this);
    auto tapPlay = [self](const std::any&) {
      GameEntry* entry = self.get();
      if (entry == nullptr || entry->main_.get() == nullptr) return;
      brio::Log::Info("demo game: tapping Play");
      brio::engine::Input::Tap(0, entry->main_->PlayPoint());
    };
    auto tapGo = [](const std::any&) {
      brio::ViewWindow* box = brio::SysWindow::Instance()->GetWindow(brio::WinMsgError::kPath);
      brio::engine::Transform* go = box != nullptr ? box->transform().Find("FramePop/Buttons/ButtonSure") : nullptr;
      if (go == nullptr) return;
      brio::Log::Info("demo game: tapping", box->name(), "Go");
      brio::engine::Input::Tap(0, ScreenCentre(go->sceneObject()));
    };
    auto end = [self](const std::any&) {
      GameEntry* entry = self.get();
      brio::Log::Info("demo game: the demo is over after", entry != nullptr ? entry->beats_ : 0, "beats; quitting");
      brio::ApplicationKit::Quit(0);
    };
    float rest = demoSeconds > 2.0f ? demoSeconds - 2.0f : 0.0f;
    brio::TickBehaviour::Get(this, true)
        ->Sequence(brio::TickDelay::Get(1.0f, tapPlay), brio::TickDelay::Get(1.0f, tapGo), brio::TickDelay::Get(rest, end));
  }

  int64_t timer_ = brio::Timer::INVALID;
  int32_t beats_ = 0;
  brio::engine::Weak<WinDemoMain> main_;
};

}  // namespace
}  // namespace demo

BRIO_CODE_MODULE_ENTRY(types) {
  types.Add<demo::GameEntry>("GameEntry")
      .Base<brio::engine::Behaviour>()
      .Field("firstWindow", &demo::GameEntry::firstWindow)
      .Field("settings", &demo::GameEntry::settings)
      .Field("credits", &demo::GameEntry::credits)
      .Field("demoSeconds", &demo::GameEntry::demoSeconds)
      .Property("beats", &demo::GameEntry::beats);
  types.Add<demo::WinDemoMain>("WinDemoMain")
      .Base<brio::ViewWindow>()
      .Field("levels", &demo::WinDemoMain::levels)
      .Field("clickSound", &demo::WinDemoMain::clickSound)
      .Method("OnClickPlay", &demo::WinDemoMain::OnClickPlay)
      .Method("OnPlayButtonSound", &demo::WinDemoMain::OnPlayButtonSound);
}
