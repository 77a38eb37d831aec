#pragma once
// WinMsgError: the message box, "UI/Window/WinMsgError", through which
// resident code asks the player: a title, a text and up to two buttons
// (MsgErrorArg; an empty label hides its button). A press closes the box
// and then calls the argument's callback, with true for the first button
// ("ButtonSure") and false for the second ("ButtonCancel"); a box without a
// callback just closes.
//
//   auto arg = std::make_shared<MsgErrorArg>();
//   arg->content = "Failed to download the manifest file, please click retry!";
//   arg->callback = [](bool sure) { ... };
//   WinMsgError::OpenInstance(arg);
#include <memory>

#include <brio/engine/scene_object.h>
#include <brio/launcher/launcher_args.h>
#include <brio/launcher/launcher_bindings.h>
#include <brio/ui/view_window.h>

namespace brio {

class WinMsgError : public ViewWindow {
 public:
  static constexpr const char* kPath = "UI/Window/WinMsgError";

  static void OpenInstance(std::shared_ptr<MsgErrorArg> arg);

  void PostCreate() override;
  void PostOpen(OpenWindowArgPtr openArg) override;

  // Bound by name to the two buttons' clicks.
  void OnButtonClickSure(engine::SceneObject* button);
  void OnButtonClickCancel(engine::SceneObject* button);

  std::unique_ptr<BindingWinMsgError> bindings;
  std::shared_ptr<MsgErrorArg> arg;

 private:
  void Answer(bool sure);
};

}  // namespace brio
