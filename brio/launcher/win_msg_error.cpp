/*
 * Fills a message box from its argument and reports which button was pressed. PostOpen stores the
 * argument for the time the box is open, and both click handlers, found by their registered names,
 * end in Answer.
 */
#include <brio/launcher/win_msg_error.h>

#include <brio/engine/reflect.h>
#include <brio/launcher/detail/launcher_widgets.h>
#include <brio/ui/sys_window.h>

namespace brio {
namespace {

const auto reflectWinMsgError = engine::Reflect<WinMsgError>("WinMsgError")
                                    .Base<ViewWindow>()
                                    .Method("OnButtonClickSure", &WinMsgError::OnButtonClickSure)
                                    .Method("OnButtonClickCancel", &WinMsgError::OnButtonClickCancel);

}  // namespace

void WinMsgError::OpenInstance(std::shared_ptr<MsgErrorArg> arg) {
  SysWindow::Instance()->OpenWindow(kPath, arg ? std::move(arg) : std::make_shared<MsgErrorArg>());
}

void WinMsgError::PostCreate() {
  ViewWindow::PostCreate();
  bindings = std::make_unique<BindingWinMsgError>(&sceneObject());
}

void WinMsgError::PostOpen(OpenWindowArgPtr openArg) {
  ViewWindow::PostOpen(openArg);
  arg = std::dynamic_pointer_cast<MsgErrorArg>(openArg);
  // A missing argument or one of another type is replaced by a default one, so the code below can
  // read arg without a check.
  if (!arg) arg = std::make_shared<MsgErrorArg>();
  if (!bindings) return;
  launcher::SetLabel(bindings->textTitle(), arg->title);
  launcher::SetLabel(bindings->textContent(), arg->content);
  launcher::SetLabel(bindings->textSure(), arg->button1);
  launcher::SetLabel(bindings->textCancel(), arg->button2);
  // Visibility is set both ways at each opening, so a button hidden for one box returns for the
  // next.
  launcher::SetShown(bindings->buttonSure(), !arg->button1.empty());
  launcher::SetShown(bindings->buttonCancel(), !arg->button2.empty());
}

void WinMsgError::OnButtonClickSure(engine::SceneObject*) { Answer(true); }
void WinMsgError::OnButtonClickCancel(engine::SceneObject*) { Answer(false); }

// The callback is copied to a local because closing, or opening another box, may release or
// replace arg. No member is used after Close.
void WinMsgError::Answer(bool sure) {
  // The callback may open the next box; this one is gone by then.
  std::function<void(bool)> callback = arg ? arg->callback : nullptr;
  Close();
  if (callback) callback(sure);
}

}  // namespace brio
