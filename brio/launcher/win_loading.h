#pragma once
// WinLoading: the loading window, "UI/Window/WinLoading", the view of
// MgrLoading. It listens on channel 0 while open:
//   MsgOnStartLoading        bar and percent at 0, tip ""
//   MsgOnSetLoadingTip       the tip label reads arg1
//   MsgOnSetLoadingProgress  the bar glides from where it stands to arg1 over
//                            arg2 seconds of real time, the percent label
//                            following ("{0}%" of floor(value × 100)); a new
//                            message replaces a glide still running
//   MsgOnStopLoading         two frames, a 0.3 s glide to 100 %, two frames,
//                            then the window closes
// Its template is the application's (a built-in resource); the binding
// (BindingWinLoading) says which children it needs.
#include <memory>

#include <brio/core/notify_message.h>
#include <brio/launcher/launcher_bindings.h>
#include <brio/ui/view_window.h>

namespace brio {

class WinLoading : public ViewWindow {
 public:
  static constexpr const char* kPath = "UI/Window/WinLoading";

  // Opens the window (or opens it again) with a LoadingArg.
  static void OpenInstance(bool copyRight);

  void PostCreate() override;
  void PostOpen(OpenWindowArgPtr arg) override;
  void PreClose() override;

  void MsgOnStartLoading(const NotifyMessage* message);
  void MsgOnSetLoadingTip(const NotifyMessage* message);
  void MsgOnSetLoadingProgress(const NotifyMessage* message);
  void MsgOnStopLoading(const NotifyMessage* message);

  std::unique_ptr<BindingWinLoading> bindings;

 private:
  void ShowProgress(float value);
};

}  // namespace brio
