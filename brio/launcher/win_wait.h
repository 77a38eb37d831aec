#pragma once
// WinWait: the busy indicator, "UI/Window/WinWait": a circle ("Content/
// Circle") turning once a second of real time. The window opens at once;
// its content shows after the argument's delay (at once for 0, never for a
// negative delay).
//
//   WinWait::OpenInstance(0.5f);   // spinner after half a second
//   WinWait::DestroyInstance();
#include <memory>

#include <brio/launcher/launcher_bindings.h>
#include <brio/ui/view_window.h>

namespace brio {

class WinWait : public ViewWindow {
 public:
  static constexpr const char* kPath = "UI/Window/WinWait";

  static void OpenInstance(float delay);
  static void DestroyInstance();

  void PostCreate() override;
  void PostOpen(OpenWindowArgPtr arg) override;

  std::unique_ptr<BindingWinWait> bindings;
  // The circle's angle in degrees; kept over later opens.
  float angle = 0.0f;
};

}  // namespace brio
