#pragma once
// The arguments the launcher's windows are opened with.
#include <functional>
#include <string>

#include <brio/ui/open_window_arg.h>

namespace brio {

class ViewWindow;

// For WinLoading; carried to the window, which does not read it.
struct LoadingArg : OpenWindowArg {
  bool copyRight = false;
};

// For WinMsgError: a box with a title, a text and up to two buttons; an
// empty label hides its button. The callback hears true for the first
// button, false for the second.
struct MsgErrorArg : OpenWindowArg {
  std::string title = "Error";
  std::string content;
  std::string button1 = "OK";
  std::string button2 = "Cancel";
  std::function<void(bool)> callback;
};

// For WinUpgrade: called once the download is complete and the bar full.
struct WinUpgradeArg : OpenWindowArg {
  std::function<void()> cb;
};

// For WinWait: seconds before the spinner shows (negative: never).
struct OpenWindowArgWait : OpenWindowArg {
  float delay = 0.0f;
};

// For WinLauncher: the window template to create, the argument to open it
// with, and who hears the window (null when none could be created).
struct LauncherArg : OpenWindowArg {
  std::string templatePath;
  OpenWindowArgPtr arg;
  std::function<void(ViewWindow*)> cb;
};

}  // namespace brio
