#pragma once
// SysWindow: the window manager, a service cloned from the built-in
// template "Core/SysWindow" (whose root carries it, a Canvas and a
// RectTransform, and a child "Camera" with a Camera that it hands out).
//
// It creates windows from templates and keeps them by path, runs the
// queued window operations strictly one after another, orders the windows'
// canvases, posts the window life-cycle messages on channel 0 of the bus
// and gives the back key to the topmost window that takes it.
//
// Window paths: a path ending in ".tmpl" is an asset path, loaded from the
// bundles; any other path names a built-in resource ("UI/Window/WinLoading").
// The asynchronous operations always load from the bundles, at High priority.
//
// The queue: each queued operation is a pooled Work that runs when it
// reaches the head and ends by moving the queue on (Forward), at once or
// when its load completes. An operation entered while another runs (from a
// callback or a window hook included) runs after it. A work that fails
// before it moves on (a template whose root has no ViewWindow, a load that
// is refused) ends with no window, the failure in the log, and the queue
// moving on; callbacks then receive null.
//
// Messages, each with the window as arg1 (`ViewWindow*`):
//   "MsgOnCreateWindow"  created, after its PostCreate
//   "MsgOnOpenWindow"    opened or opened again
//   "MsgOnShowWindow"    an open window shown again
//   "MsgOnHideWindow"    an open window hidden
//   "MsgOnCloseWindow"   an open window closed (after "MsgOnDestroyWindow"
//                        when it is destroyed at once)
//   "MsgOnDestroyWindow" a registered window destroyed
//
// Sorting, at the end of a frame in which something asked for it: all
// registered windows by layer, then opening number; the i-th canvas of the
// whole ordering (a window's own and its descendants', inactive ones too)
// gets its own sorting at 5000 + 1000 x layer + 10 x i. Windows moved out
// from under the manager are skipped.
//
// Hooks and callbacks are called under a guard that logs a failure as an
// exception, naming the window, and goes on. Main thread only.
#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <brio/assets/asset_load_result.h>
#include <brio/assets/asset_wrapper.h>
#include <brio/core/mono_singleton.h>
#include <brio/engine/render/camera.h>
#include <brio/engine/weak.h>
#include <brio/ui/open_window_arg.h>
#include <brio/ui/view_window.h>

namespace brio {

class SysWindow : public MonoSingleton<SysWindow> {
 public:
  static constexpr MonoSingletonAttribute monoSingleton{.path = "Core/SysWindow", .hideFlags = 0, .resource = true};

  // Receives the window (null when none could be had) and the caller's user data.
  using Callback = std::function<void(ViewWindow* window, const std::any& userData)>;

  class Work {
   public:
    // A work from the pool (or a new one); Dispose puts it back as it is.
    static Work* Get();
    void Dispose();

    std::function<void(Work*)> execute;
    std::string name;
    Callback callback;
    OpenWindowArgPtr arg;
    int32_t layer = 0;
    std::any userData;
  };

  // The camera of the child "Camera", found once when the service is created.
  engine::Camera* uicamera() const { return uicamera_.get(); }

  // ---- queued operations ----
  void CreateWindow(const std::string& name, Callback callback = nullptr, std::any userData = {});
  void CreateWindowAsync(const std::string& name, Callback callback = nullptr, std::any userData = {});
  void OpenWindow(const std::string& name, OpenWindowArgPtr arg = nullptr, Callback callback = nullptr,
                  std::any userData = {});
  void OpenWindowAsync(const std::string& name, OpenWindowArgPtr arg = nullptr, Callback callback = nullptr,
                       std::any userData = {});
  void HideWindow(const std::string& name);
  void ShowWindow(const std::string& name);
  void CloseWindow(const std::string& name);
  void DestroyWindow(const std::string& name);
  void CloseAllWindows();
  void DestroyAllWindows();
  void DestroyAllWindowsByLayer(int32_t layer);

  // ---- immediate operations ----
  ViewWindow* GetWindow(const std::string& name) const;
  void MarkDirty() { dirty = true; }
  // The back key: OnEscape of the topmost open window that takes it.
  void Escape();
  // Whether any current touch is over a UI element (the mouse is not asked).
  bool IsPointerOverUI() const;
  void OpenWindowInternal(ViewWindow* window, OpenWindowArgPtr arg);
  void HideWindowInternal(ViewWindow* window);
  void ShowWindowInternal(ViewWindow* window);
  void CloseWindowInternal(ViewWindow* window);
  void DestroyWindowInternal(ViewWindow* window);

  // The registered windows in registration order.
  std::vector<ViewWindow*> windows() const;
  // Works entered and not yet finished, the running one first.
  std::size_t pendingWorks() const { return works.size(); }

 protected:
  void OnCreate() override;
  void OnUpdate() override;
  void OnLateUpdate() override;
  void OnDestroying() override;

 private:
  struct Entry {
    engine::Weak<ViewWindow> window;
    uint64_t sequence;  // registration order
  };

  AssetWrapper* LoadAssetInternal(const std::string& name);
  ViewWindow* CreateWindowInternal(const std::string& name, AssetWrapper* handle);
  // The window registered under `name`, or null; forgets one destroyed behind the manager's back.
  ViewWindow* Registered(const std::string& name);
  void SortWindows();
  static int32_t OrderCompare(const ViewWindow& lhs, const ViewWindow& rhs);
  void Enter(Work* work);
  void Execute();
  void Forward();
  // Runs a step of `work`; if it throws before moving the queue on, the
  // failure is logged and the queue moves on.
  template <class Step>
  void RunStep(Step&& step);
  void Notify(const char* name, ViewWindow* window);

  // The parts of the queued operations.
  void LoadAsync(Work* work, bool open);
  void CreateOrOpen(Work* work, bool open);
  void Finish(Work* work, ViewWindow* window);
  void ForEachRegistered(const std::function<bool(const ViewWindow&)>& select,
                         void (SysWindow::*apply)(ViewWindow*));
  // The works of the three families of operations: loading ones, ones on a
  // window by path, ones on every registered window (or one layer's).
  void EnterLoad(const std::string& name, OpenWindowArgPtr arg, Callback callback, std::any userData,
                 void (SysWindow::*step)(Work*, bool), bool open);
  void EnterOnWindow(const std::string& name, void (SysWindow::*change)(ViewWindow*));
  void EnterOnAll(int32_t layer, bool oneLayer, void (SysWindow::*change)(ViewWindow*), bool restartOrder);

  engine::Weak<engine::Camera> uicamera_;
  int64_t openOrder = 0;
  std::unordered_map<std::string, Entry> name2window;
  uint64_t registrations_ = 0;
  std::deque<Work*> works;
  bool dirty = false;
  bool running_ = false;    // the head work has started and not yet moved on
  bool executing_ = false;  // Execute's loop is on the stack
  uint64_t forwards_ = 0;   // works moved on so far
};

}  // namespace brio
