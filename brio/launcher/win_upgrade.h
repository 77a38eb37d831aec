#pragma once
// WinUpgrade: the in-game upgrade window, "UI/Window/WinUpgrade". Opening it
// starts MgrUpgrade's download of the changed files; once the download
// succeeds the tip reads "Download Complete", the bar glides to 100 % in
// 0.5 s of game time and, half a second later, the argument's callback
// runs. A download whose server index cannot be read leaves the window at
// 0 % with an empty tip.
//
// Its background ("Mask/ImageBackground") is fitted to cover the black
// mask ("Mask/Black") keeping its picture's proportions: with W × H the
// mask's size and w × h the picture's, it becomes (H / h × w) × H when
// H / W > h / w, else W × (W / w × h).
#include <functional>
#include <memory>

#include <brio/launcher/launcher_args.h>
#include <brio/launcher/launcher_bindings.h>
#include <brio/ui/view_window.h>

namespace brio {

class WinUpgrade : public ViewWindow {
 public:
  static constexpr const char* kPath = "UI/Window/WinUpgrade";

  static void OpenInstance(std::function<void()> cb);

  void PostCreate() override;
  void PostOpen(OpenWindowArgPtr arg) override;
  // Sizes the background to cover the mask (above); does nothing without a
  // picture size or a mask size.
  void FitBackground();
  void CheckUpgradeDone();

  std::unique_ptr<BindingWinUpgrade> bindings;
  std::shared_ptr<WinUpgradeArg> arg;

 private:
  void ShowProgress(float value);
};

}  // namespace brio
