/*
 * Starts the file download when the window opens and plays the ending once it succeeds. PostOpen
 * prepares the view and calls DownloadFileList, whose success leads to CheckUpgradeDone and its
 * tick sequence. These callbacks hold the window weakly, so if it is gone the argument's callback
 * does not run either.
 */
#include <brio/launcher/win_upgrade.h>

#include <brio/engine/reflect.h>
#include <brio/engine/scene_object.h>
#include <brio/launcher/detail/launcher_widgets.h>
#include <brio/launcher/mgr_upgrade.h>
#include <brio/schedule/tick_behaviour.h>
#include <brio/schedule/tick_delay.h>
#include <brio/schedule/tick_lerp_float.h>
#include <brio/ui/sys_window.h>

namespace brio {
namespace {

const auto reflectWinUpgrade = engine::Reflect<WinUpgrade>("WinUpgrade").Base<ViewWindow>();

}  // namespace

void WinUpgrade::OpenInstance(std::function<void()> cb) {
  auto arg = std::make_shared<WinUpgradeArg>();
  arg->cb = std::move(cb);
  SysWindow::Instance()->OpenWindow(kPath, std::move(arg));
}

void WinUpgrade::PostCreate() {
  ViewWindow::PostCreate();
  bindings = std::make_unique<BindingWinUpgrade>(&sceneObject());
}

void WinUpgrade::PostOpen(OpenWindowArgPtr openArg) {
  ViewWindow::PostOpen(openArg);
  FitBackground();
  // The argument is stored before the download starts, because the ending takes its callback from
  // this member.
  arg = std::dynamic_pointer_cast<WinUpgradeArg>(openArg);
  if (bindings) launcher::SetLabel(bindings->textTip(), "");
  ShowProgress(0.0f);
  engine::Weak<WinUpgrade> self(this);
  MgrUpgrade::Instance()->DownloadFileList([self](bool ok) {
    WinUpgrade* window = self.get();
    if (ok && window != nullptr) window->CheckUpgradeDone();
  });
}

void WinUpgrade::FitBackground() {
  if (!bindings || bindings->imageBlack() == nullptr || bindings->imageBackground() == nullptr) return;
  engine::RectTransform* mask = bindings->imageBlack()->rectTransform();
  engine::RectTransform* background = bindings->imageBackground()->rectTransform();
  const engine::Rect& picture = bindings->imageBackground()->sprite.rect;
  if (mask == nullptr || background == nullptr) return;
  const float W = mask->rect().width, H = mask->rect().height;
  const float w = picture.width, h = picture.height;
  // Guards the divisions below; written as a negated test, it also rejects NaN.
  if (!(W > 0.0f && H > 0.0f && w > 0.0f && h > 0.0f)) return;
  // A 1080 × 1920 mask with a 1600 × 900 picture has ratios 1.78 and 0.56, so the height decides
  // and the size is about 3413 × 1920. A 1920 × 1080 mask with a square picture takes the width
  // and gives 1920 × 1920.
  engine::Vector2 size = H / W > h / w ? engine::Vector2{H / h * w, H} : engine::Vector2{W, W / w * h};
  // The size is the anchors' share of the parent plus sizeDelta.
  engine::Rect now = background->rect();
  // If the anchors give 1000 and sizeDelta 80, the width is 1080; for a target of 3413 the new
  // sizeDelta is 80 + 3413 - 1080 = 2413. A second call adds zero.
  background->set_sizeDelta(background->sizeDelta() + size - engine::Vector2{now.width, now.height});
}

void WinUpgrade::CheckUpgradeDone() {
  if (bindings) launcher::SetLabel(bindings->textTip(), "Download Complete");
  engine::Weak<WinUpgrade> self(this);
  auto progress = [self](const std::any&, float value) {
    if (WinUpgrade* window = self.get()) window->ShowProgress(value);
  };
  auto done = [self](const std::any&) {
    WinUpgrade* window = self.get();
    if (window != nullptr && window->arg && window->arg->cb) window->arg->cb();
  };
  // Passing false selects game time, where WinLoading passes true for real time.
  TickBehaviour* ticks = TickBehaviour::Get(this, false);
  // Drops a sequence still running, so that its final step does not call the callback as well.
  ticks->StopTick();
  ticks->Sequence(TickLerpFloat::Get(launcher::ValueOf(bindings ? bindings->sliderProgress() : nullptr), 1.0f, 0.5f, progress),
                  TickDelay::Get(0.5f, done));
}

void WinUpgrade::ShowProgress(float value) {
  if (bindings) launcher::ShowPercent(bindings->sliderProgress(), bindings->textProgressValue(), value);
}

}  // namespace brio
