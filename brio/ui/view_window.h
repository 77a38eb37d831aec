#pragma once
// ViewWindow: the base of every window, a view on the root of a window
// template and an observer of the notification bus. The window manager
// (SysWindow) drives its life: created (inactive) -> opened (active) ->
// hidden and shown -> closed -> destroyed. Its commands (Open, Hide, Show,
// Close, Destroy) apply at once through the manager, outside its queue.
//
// Settings (template fields): layer (higher draws above), escape (takes the
// back key), openMethod and closeMethod (named animations), script (a name
// for the game code).
//
// Named animations are methods of the concrete window's class, registered
// with the member tables (engine/reflect.h):
//   "OpenMethod" + openMethod, no parameters, run when the window opens;
//   "CloseMethod" + closeMethod, one std::function<void()> parameter: the
//   completion, which the animation calls once it has finished, and which
//   destroys the window. Without such a method closing destroys at once.
//
// Messages: after Listen(id) the window receives every message of that bus
// channel as a call of the method named like the message, taking
// `const NotifyMessage*`, on each component of its object that registered
// one; a message nobody takes is ignored.
//
// Hooks for concrete windows, empty here: PostCreate, PostOpen, OnReOpen,
// OnHide, OnShow, PreClose, PreDestroy. The order over a window's life:
//   create   PostCreate, then "MsgOnCreateWindow"
//   open     OnOpen: open flag, activate, hit testing on, opening
//            animation, PostOpen; then a new opening number and "MsgOnOpenWindow"
//   reopen   OnReOpen; a new opening number, "MsgOnOpenWindow"
//   hide     OnHide, deactivate, "MsgOnHideWindow"
//   show     OnShow, a new opening number, activate, "MsgOnShowWindow"
//   close    OnClose: PreClose and UnlistenAll (if open), hit testing off,
//            closing animation or Destroy at once; then "MsgOnCloseWindow"
//   destroy  unregister, OnDestroyA (PreClose and UnlistenAll if still
//            open, PreDestroy), the object destroyed at the end of the
//            frame, "MsgOnDestroyWindow"
#include <cstdint>
#include <string>
#include <vector>

#include <brio/core/sys_notify.h>
#include <brio/ui/open_window_arg.h>
#include <brio/ui/view_base.h>

namespace brio {

class ViewWindow : public ViewBase, public IObserver {
 public:
  std::string GetViewName() override { return "ViewWindow"; }

  bool IsEscape() const { return escape; }
  int32_t GetLayer() const { return layer; }
  // Also asks the window manager to sort the canvases again.
  void SetLayer(int32_t value);
  const std::string& GetOpenMethod() const { return openMethod; }
  const std::string& GetCloseMethod() const { return closeMethod; }
  const std::string& GetScript() const { return script; }
  const std::string& GetPath() const { return path; }
  void SetPath(std::string value) { path = std::move(value); }
  bool IsOpen() const { return opened; }
  int64_t GetOpenOrder() const { return openOrder; }
  void SetOpenOrder(int64_t value) { openOrder = value; }

  virtual void Open(OpenWindowArgPtr arg = nullptr);
  virtual void Hide();
  virtual void Show();
  virtual void Close();
  virtual void Destroy();

  // What the window manager calls.
  virtual void OnOpen(OpenWindowArgPtr arg);
  virtual void OnClose();
  virtual void OnHide() {}
  virtual void OnShow() {}
  virtual void OnDestroyA();
  virtual void OnEscape() { Close(); }
  virtual void PostCreate() {}
  virtual void PreDestroy() {}
  virtual void PostOpen(OpenWindowArgPtr) {}
  virtual void OnReOpen(OpenWindowArgPtr) {}
  virtual void PreClose() {}

  // Bus channels; listening twice on one channel registers twice.
  void Listen(int64_t id);
  void UnlistenAll();
  const std::vector<int64_t>& listenedChannels() const { return notifyids; }
  void OnNotify(const NotifyMessage& message) override;

 protected:
  // A window destroyed by other means than the manager still leaves the bus.
  void OnDestroying() override;

 private:
  friend struct ViewWindowFields;
  void SetHitTesting(bool on);

  int32_t layer = 0;
  std::string openMethod;
  std::string closeMethod;
  std::string script;
  bool escape = false;
  std::vector<int64_t> notifyids;
  int64_t openOrder = 0;
  std::string path;
  bool opened = false;
};

}  // namespace brio
