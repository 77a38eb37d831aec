// SysWindow's serial queue and the queued operations.
#include <brio/ui/sys_window.h>

#include <brio/assets/loader_priority.h>
#include <brio/assets/sys_asset.h>
#include <brio/core/log.h>
#include <brio/engine/log.h>
#include <brio/engine/template.h>
#include <brio/ui/detail/guarded_hook.h>

namespace brio {
namespace {

// Never destroyed: free works stay reachable until the process ends, as
// works still queued at exit are.
std::vector<SysWindow::Work*>& WorkPool() {
  static auto* pool = new std::vector<SysWindow::Work*>();
  return *pool;
}

// Besides choosing the loader, this decides in CreateOrOpen who gives the handle back.
bool IsAssetPath(const std::string& name) { return name.ends_with(engine::kTemplateExtension); }

}  // namespace

// A pooled work still holds the values of its last use, so an operation must set every field its
// step reads. EnterOnWindow sets only execute and name because its step never looks at callback,
// arg or userData.
SysWindow::Work* SysWindow::Work::Get() {
  std::vector<Work*>& pool = WorkPool();
  if (pool.empty()) return new Work();
  Work* work = pool.back();
  pool.pop_back();
  return work;
}

void SysWindow::Work::Dispose() { WorkPool().push_back(this); }

// ---- the queue ---------------------------------------------------------------

void SysWindow::Enter(Work* work) {
  // The work is queued even when it can start at once, since Execute and Forward both take the
  // running work from the front.
  works.push_back(work);
  if (!running_) Execute();
}

// Runs works from the head for as long as each finishes at once; one that
// waits for a load leaves running_ set and the loop ends. A Forward called
// inside the loop only moves the head; the loop runs the next work, so a
// long queue never deepens the stack.
void SysWindow::Execute() {
  // When work A finishes inside the loop, Forward pops it, clears running_ and calls Execute
  // again; that inner call returns here and the outer loop starts B.
  if (executing_) return;
  executing_ = true;
  while (!running_ && !works.empty()) {
    running_ = true;
    Work* head = works.front();
    RunStep([head] { head->execute(head); });
  }
  executing_ = false;
}

// Must be the last thing a step does with its work: the work is back in the pool afterwards, and
// the next operation may overwrite it.
void SysWindow::Forward() {
  Work* head = works.front();
  works.pop_front();
  running_ = false;
  ++forwards_;
  head->Dispose();
  // Starts the next work when a load completed outside the loop; inside the loop this call returns
  // at once.
  if (!works.empty()) Execute();
}

template <class Step>
void SysWindow::RunStep(Step&& step) {
  // The count shows whether the step moved on before it threw. If it was 7 and is now 8, the head
  // is already another work, perhaps waiting for its own load with running_ set, and a second
  // Forward would drop it.
  const uint64_t before = forwards_;
  try {
    step();
  } catch (...) {
    engine::EngineLog::CurrentException();
    if (running_ && forwards_ == before) Forward();
  }
}

void SysWindow::OnDestroying() {
  // The queue ends with the service: its works go back to the pool unrun.
  for (Work* work : works) work->Dispose();
  works.clear();
  // With running_ false, a load completing later returns before it reads the front of the empty
  // queue.
  running_ = false;
}

// ---- steps shared by the operations --------------------------------------------

AssetWrapper* SysWindow::LoadAssetInternal(const std::string& name) {
  if (IsAssetPath(name)) return SysAsset::Instance()->LoadAsset(name, engine::AssetKind::Template);
  return SysAsset::LoadResource(name, engine::AssetKind::Template);
}

void SysWindow::Finish(Work* work, ViewWindow* window) {
  // The callback runs before Forward, so operations it enters line up behind those already
  // waiting. The guard keeps a failing callback from stopping the queue.
  if (work->callback) {
    detail::GuardedHook(window != nullptr ? &window->sceneObject() : nullptr,
                        [&] { work->callback(window, work->userData); });
  }
  Forward();
}

void SysWindow::CreateOrOpen(Work* work, bool open) {
  // A window already registered is reused and nothing is loaded; CreateWindow then just hands it
  // to the callback.
  ViewWindow* window = Registered(work->name);
  if (window == nullptr) {
    AssetWrapper* handle = LoadAssetInternal(work->name);
    try {
      window = CreateWindowInternal(work->name, handle);
    } catch (...) {
      // Built-in resource handles are ours to give back; bundle handles belong to their bundle.
      if (handle != nullptr && !IsAssetPath(work->name)) handle->Dispose();
      // Passed on to RunStep, which logs the failure and moves the queue on.
      throw;
    }
    if (handle != nullptr && !IsAssetPath(work->name)) handle->Dispose();
  }
  if (window != nullptr && open) OpenWindowInternal(window, work->arg);
  Finish(work, window);
}

void SysWindow::LoadAsync(Work* work, bool open) {
  // With the window already there, the work finishes at once and Execute's loop goes on to the
  // next.
  if (ViewWindow* window = Registered(work->name)) {
    if (open) OpenWindowInternal(window, work->arg);
    Finish(work, window);
    return;
  }
  // Held weakly because the load can outlast the manager.
  engine::Weak<SysWindow> self(this);
  auto completion = [self, open](const AssetLoadResult& result) {
    SysWindow* manager = self.get();
    // The pointer form of any_cast gives null for another type instead of throwing.
    Work* const* waiting = std::any_cast<Work*>(&result.userData);
    // A manager that is gone took its queue with it.
    if (manager == nullptr || waiting == nullptr || !manager->running_ || manager->works.front() != *waiting) return;
    Work* head = *waiting;
    // The completion can arrive after Execute has returned, outside its RunStep, so it needs one
    // of its own for a failure to still release the queue.
    manager->RunStep([&] {
      ViewWindow* window = manager->Registered(result.path);
      // The handle is not disposed here, as it belongs to its bundle.
      if (window == nullptr) window = manager->CreateWindowInternal(result.path, result.asset);
      if (window != nullptr && open) manager->OpenWindowInternal(window, head->arg);
      manager->Finish(head, window);
    });
  };
  int64_t request = SysAsset::Instance()->LoadAssetAsync(work->name, completion, engine::AssetKind::Template,
                                                         std::any(work), LoaderPriority::High);
  // Without this finish, running_ would stay set for a load that was not accepted, and every later
  // operation would wait behind it.
  if (request < 0) {
    Log::Error("The window", work->name, "cannot be loaded: its load was refused");
    Finish(work, nullptr);
  }
}

void SysWindow::ForEachRegistered(const std::function<bool(const ViewWindow&)>& select,
                                  void (SysWindow::*apply)(ViewWindow*)) {
  // Paths are collected first because a hook may destroy other windows or change the registry.
  // Each path is looked up again before its turn: one that is gone is skipped, and a window
  // registered under a new path meanwhile is left alone.
  std::vector<std::string> paths;
  for (ViewWindow* window : windows()) {
    if (select(*window)) paths.push_back(window->GetPath());
  }
  for (const std::string& path : paths) {
    if (ViewWindow* window = Registered(path)) (this->*apply)(window);
  }
}

// ---- the queued operations -------------------------------------------------------

void SysWindow::EnterLoad(const std::string& name, OpenWindowArgPtr arg, Callback callback, std::any userData,
                          void (SysWindow::*step)(Work*, bool), bool open) {
  Work* work = Work::Get();
  // The step is either CreateOrOpen, which finishes within the call, or LoadAsync, which may leave
  // the work at the head until its load completes.
  work->execute = [this, step, open](Work* w) { (this->*step)(w, open); };
  work->name = name;
  work->arg = std::move(arg);
  work->callback = std::move(callback);
  work->userData = std::move(userData);
  Enter(work);
}

void SysWindow::EnterOnWindow(const std::string& name, void (SysWindow::*change)(ViewWindow*)) {
  Work* work = Work::Get();
  work->execute = [this, change](Work* w) {
    // The name is looked up when the work runs, not when it is entered. OpenWindow("A") followed
    // at once by HideWindow("A") therefore hides a window that did not exist yet at the second
    // call. An unknown name changes nothing.
    if (ViewWindow* window = Registered(w->name)) (this->*change)(window);
    Forward();
  };
  work->name = name;
  Enter(work);
}

void SysWindow::EnterOnAll(int32_t layer, bool oneLayer, void (SysWindow::*change)(ViewWindow*), bool restartOrder) {
  Work* work = Work::Get();
  work->execute = [this, oneLayer, change, restartOrder](Work* w) {
    // Restarted when the work runs, before the windows go, so a window opened by one of their
    // hooks already counts from 0.
    if (restartOrder) openOrder = 0;
    const int32_t chosen = w->layer;
    // The layer is compared only when oneLayer is set; otherwise the 0 passed by the callers has
    // no effect.
    ForEachRegistered([&](const ViewWindow& window) { return !oneLayer || window.GetLayer() == chosen; }, change);
    Forward();
  };
  work->layer = layer;
  Enter(work);
}

void SysWindow::CreateWindow(const std::string& name, Callback callback, std::any userData) {
  EnterLoad(name, nullptr, std::move(callback), std::move(userData), &SysWindow::CreateOrOpen, false);
}
void SysWindow::CreateWindowAsync(const std::string& name, Callback callback, std::any userData) {
  EnterLoad(name, nullptr, std::move(callback), std::move(userData), &SysWindow::LoadAsync, false);
}
void SysWindow::OpenWindow(const std::string& name, OpenWindowArgPtr arg, Callback callback, std::any userData) {
  EnterLoad(name, std::move(arg), std::move(callback), std::move(userData), &SysWindow::CreateOrOpen, true);
}
void SysWindow::OpenWindowAsync(const std::string& name, OpenWindowArgPtr arg, Callback callback, std::any userData) {
  EnterLoad(name, std::move(arg), std::move(callback), std::move(userData), &SysWindow::LoadAsync, true);
}

void SysWindow::HideWindow(const std::string& name) { EnterOnWindow(name, &SysWindow::HideWindowInternal); }
void SysWindow::ShowWindow(const std::string& name) { EnterOnWindow(name, &SysWindow::ShowWindowInternal); }
void SysWindow::CloseWindow(const std::string& name) { EnterOnWindow(name, &SysWindow::CloseWindowInternal); }
// Works on closed windows as well, and does not go through CloseWindowInternal first.
void SysWindow::DestroyWindow(const std::string& name) { EnterOnWindow(name, &SysWindow::DestroyWindowInternal); }

void SysWindow::CloseAllWindows() { EnterOnAll(0, false, &SysWindow::CloseWindowInternal, false); }
// The only operation that restarts opening numbers. Destroying a single layer must not, because
// windows in other layers keep theirs and new ones have to sort above them.
void SysWindow::DestroyAllWindows() { EnterOnAll(0, false, &SysWindow::DestroyWindowInternal, true); }
void SysWindow::DestroyAllWindowsByLayer(int32_t layer) {
  EnterOnAll(layer, true, &SysWindow::DestroyWindowInternal, false);
}

}  // namespace brio
