/*
 * Turns loading notifications into movement of a bar, a percent label and a tip. PostOpen
 * subscribes to the system channel and resets the display, after which the handlers registered by
 * name below react to messages. Glides run on the window's own TickBehaviour and hold the window
 * weakly, so a late tick finds nothing to update once it is gone. The stop handler's sequence ends
 * in Close, and PreClose stops the ticks.
 */
#include <brio/launcher/win_loading.h>

#include <any>

#include <brio/core/log.h>
#include <brio/core/sys_notify.h>
#include <brio/engine/reflect.h>
#include <brio/launcher/detail/launcher_widgets.h>
#include <brio/launcher/launcher_args.h>
#include <brio/schedule/tick_behaviour.h>
#include <brio/schedule/tick_frame.h>
#include <brio/schedule/tick_lerp_float.h>
#include <brio/ui/sys_window.h>

namespace brio {
namespace {

const auto reflectWinLoading = engine::Reflect<WinLoading>("WinLoading")
                                   .Base<ViewWindow>()
                                   .Method("MsgOnStartLoading", &WinLoading::MsgOnStartLoading)
                                   .Method("MsgOnSetLoadingTip", &WinLoading::MsgOnSetLoadingTip)
                                   .Method("MsgOnSetLoadingProgress", &WinLoading::MsgOnSetLoadingProgress)
                                   .Method("MsgOnStopLoading", &WinLoading::MsgOnStopLoading);

// The pointer form of any_cast gives null on a type mismatch instead of throwing. The type must
// match exactly: an int or double sent where a float is expected yields the fallback.
template <class T>
T ArgOf(const std::any& arg, T otherwise) {
  const T* value = std::any_cast<T>(&arg);
  return value != nullptr ? *value : otherwise;
}

}  // namespace

void WinLoading::OpenInstance(bool copyRight) {
  auto arg = std::make_shared<LoadingArg>();
  arg->copyRight = copyRight;
  SysWindow::Instance()->OpenWindow(kPath, std::move(arg));
}

void WinLoading::PostCreate() {
  ViewWindow::PostCreate();
  bindings = std::make_unique<BindingWinLoading>(&sceneObject());
}

void WinLoading::PostOpen(OpenWindowArgPtr arg) {
  ViewWindow::PostOpen(std::move(arg));
  Listen(SysNotify::NotifyIdSystem);
  ShowProgress(0.0f);
  if (bindings) launcher::SetLabel(bindings->textTip(), "");
}

void WinLoading::PreClose() {
  // Ticks stop before the base class closes the window, so no glide goes on updating a closed
  // view.
  TickBehaviour::Get(this, true)->StopTick();
  ViewWindow::PreClose();
}

void WinLoading::ShowProgress(float value) {
  if (bindings) launcher::ShowPercent(bindings->sliderProgress(), bindings->textPercent(), value);
}

void WinLoading::MsgOnStartLoading(const NotifyMessage*) {
  ShowProgress(0.0f);
  if (bindings) launcher::SetLabel(bindings->textTip(), "");
}

void WinLoading::MsgOnSetLoadingTip(const NotifyMessage* message) {
  // The cast gives null for a null message or one of another shape, and the tip then stays as it
  // was. A message of the right shape whose argument is not a std::string clears the tip.
  const auto* typed = dynamic_cast<const NotifyMessageGenericT1*>(message);
  if (typed != nullptr && bindings) launcher::SetLabel(bindings->textTip(), ArgOf<std::string>(typed->arg1(), ""));
}

void WinLoading::MsgOnSetLoadingProgress(const NotifyMessage* message) {
  const auto* typed = dynamic_cast<const NotifyMessageGenericT1T2*>(message);
  if (typed == nullptr || !bindings) return;
  float to = ArgOf<float>(typed->arg1(), 0.0f);
  float duration = ArgOf<float>(typed->arg2(), 0.0f);
  engine::Weak<WinLoading> self(this);
  // The glide starts from the bar's present value, not the previous target. If a glide to 0.6 has
  // reached 0.4 when 0.9 arrives, the bar runs on from 0.4 to 0.9 without a jump.
  TickBehaviour::Get(this, true)->LerpFloat(launcher::ValueOf(bindings->sliderProgress()), to, duration,
                                            [self](const std::any&, float value) {
                                              if (WinLoading* window = self.get()) window->ShowProgress(value);
                                            });
}

void WinLoading::MsgOnStopLoading(const NotifyMessage*) {
  if (!bindings) return;
  engine::Weak<WinLoading> self(this);
  auto fill = [self](const std::any&, float value) {
    WinLoading* window = self.get();
    if (window == nullptr) return;
    engine::Slider* slider = window->bindings->sliderProgress();
    if (slider != nullptr) slider->set_value(value);
    // The label is computed from the value read back from the slider, so it agrees with what the
    // bar holds.
    launcher::SetLabel(window->bindings->textPercent(), launcher::PercentText(launcher::ValueOf(slider)));
  };
  auto close = [self](const std::any&) {
    if (WinLoading* window = self.get()) window->Close();
  };
  // The start value is read while the sequence is being built, before the first two frames pass. A
  // bar at 0.7 thus covers the remaining 0.3 in 0.3 seconds, and close runs as the last step.
  TickBehaviour::Get(this, true)->Sequence(
      TickFrame::Get(2), TickLerpFloat::Get(launcher::ValueOf(bindings->sliderProgress()), 1.0f, 0.3f, fill),
      TickFrame::Get(2, close));
}

}  // namespace brio
