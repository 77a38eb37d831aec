// The demo game code module. The boot sequence loads it from the demo
// content (Assets/Content/Dll/), then clones Assets/Content/Core/HotfixEntry,
// whose GameEntry component is the game's entry: it says which build is
// running, asks the native host for its platform and plays with a few of
// the framework's services.
#include <any>
#include <cstdint>
#include <string>

#include <brio/assets/sys_asset.h>
#include <brio/core/log.h>
#include <brio/core/sys_notify.h>
#include <brio/engine/asset_ref.h>
#include <brio/engine/code/module_entry.h>
#include <brio/engine/component.h>
#include <brio/engine/content/text_file.h>
#include <brio/net/java_bridge.h>
#include <brio/schedule/timer.h>

namespace {

// The demo's own bus channel (channel 0 belongs to the resident code).
constexpr int64_t kDemoChannel = 7;

class GameEntry : public brio::engine::Behaviour, public brio::IObserver {
 public:
  brio::engine::AssetRef firstWindow;  // opened once the window manager exists
  brio::engine::AssetRef settings;
  brio::engine::AssetRef credits;      // a text asset shown in the log

  // Beats of its timer so far.
  int32_t beats() const { return beats_; }

  void OnNotify(const brio::NotifyMessage& message) override {
    brio::Log::Info("demo game heard", message.name(), beats_);
  }

 protected:
  void OnStart() override {
    brio::Log::Info("demo game build", BRIO_MODULE_BUILD_ID, "entry running");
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

  int64_t timer_ = brio::Timer::INVALID;
  int32_t beats_ = 0;
};

}  // namespace

BRIO_CODE_MODULE_ENTRY(types) {
  types.Add<GameEntry>("GameEntry")
      .Base<brio::engine::Behaviour>()
      .Field("firstWindow", &GameEntry::firstWindow)
      .Field("settings", &GameEntry::settings)
      .Field("credits", &GameEntry::credits)
      .Property("beats", &GameEntry::beats);
}
