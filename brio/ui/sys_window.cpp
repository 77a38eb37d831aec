/*
 * Keeps the window registry and carries out the state changes that the queued operations ask for.
 * A window is cloned inactive, registered under its path, and from then on looked up by that path
 * through a weak reference, so one destroyed elsewhere reads as null. Opening or showing a window
 * gives it the next opening number and sets dirty; OnLateUpdate then renumbers the canvases once,
 * however many changes the frame had. Sorting and the back key share OrderCompare, so the window
 * drawn highest is also the first asked to take the key.
 */
#include <brio/ui/sys_window.h>

#include <algorithm>

#include <brio/core/log.h>
#include <brio/core/sys_notify.h>
#include <brio/core/transform_kit.h>
#include <brio/engine/reflect.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/ui/canvas.h>
#include <brio/engine/ui/canvas_hit_test.h>
#include <brio/engine/ui/input.h>
#include <brio/engine/ui/pointer_router.h>
#include <brio/engine/ui/rect_transform.h>
#include <brio/ui/detail/guarded_hook.h>

namespace brio {
namespace {

const auto reflectSysWindow = engine::Reflect<SysWindow>("SysWindow").Base<engine::Behaviour>();

constexpr int32_t kBaseSortingOrder = 5000;
constexpr int32_t kLayerSortingStep = 1000;
constexpr int32_t kCanvasSortingStep = 10;

// Gives the guard the object to name when a hook fails.
const engine::SceneObject* ObjectOf(const ViewWindow* window) {
  return window != nullptr ? &window->sceneObject() : nullptr;
}

}  // namespace

void SysWindow::OnCreate() {
  if (engine::Transform* child = transform().Find("Camera")) uicamera_ = child->sceneObject().Find<engine::Camera>();
}

void SysWindow::OnUpdate() {
  if (engine::Input::GetKeyUp(engine::Key::Back)) Escape();
}

// The flag is cleared after the sort, so requests made earlier in the frame share one pass.
void SysWindow::OnLateUpdate() {
  if (!dirty) return;
  SortWindows();
  dirty = false;
}

ViewWindow* SysWindow::GetWindow(const std::string& name) const {
  auto found = name2window.find(name);
  return found != name2window.end() ? found->second.window.get() : nullptr;
}

// Unlike GetWindow, this erases an entry whose window is gone, which frees the path for a new
// window.
ViewWindow* SysWindow::Registered(const std::string& name) {
  auto found = name2window.find(name);
  if (found == name2window.end()) return nullptr;
  ViewWindow* window = found->second.window.get();
  if (window == nullptr) name2window.erase(found);
  return window;
}

// The map has no order of its own, so entries are sorted by sequence. The result is a snapshot of
// raw pointers: code that runs hooks while walking it must look each window up again, as
// ForEachRegistered does.
std::vector<ViewWindow*> SysWindow::windows() const {
  std::vector<const Entry*> entries;
  for (const auto& [name, entry] : name2window) {
    if (entry.window) entries.push_back(&entry);
  }
  std::sort(entries.begin(), entries.end(), [](const Entry* a, const Entry* b) { return a->sequence < b->sequence; });
  std::vector<ViewWindow*> listed;
  listed.reserve(entries.size());
  for (const Entry* entry : entries) listed.push_back(entry->window.get());
  return listed;
}

// The any holds exactly a ViewWindow*, so receivers must cast to that type and not to a derived
// window.
void SysWindow::Notify(const char* name, ViewWindow* window) {
  SysNotify::Instance()->Notify(SysNotify::NotifyIdSystem, name, std::any(window));
}

// ---- window state changes ---------------------------------------------------

void SysWindow::OpenWindowInternal(ViewWindow* window, OpenWindowArgPtr arg) {
  if (window->IsOpen()) {
    detail::GuardedHook(ObjectOf(window), [&] { window->OnReOpen(arg); });
  } else {
    detail::GuardedHook(ObjectOf(window), [&] { window->OnOpen(arg); });
  }
  // Opening an already open window takes a new number too, which lifts it to the top of its layer.
  window->SetOpenOrder(openOrder++);
  dirty = true;
  Notify("MsgOnOpenWindow", window);
}

void SysWindow::HideWindowInternal(ViewWindow* window) {
  if (!window->IsOpen()) return;
  // The hook runs while the object is still active; ShowWindowInternal mirrors this by running
  // OnShow before it activates the object.
  detail::GuardedHook(ObjectOf(window), [&] { window->OnHide(); });
  window->sceneObject().set_ownActive(false);
  Notify("MsgOnHideWindow", window);
}

void SysWindow::ShowWindowInternal(ViewWindow* window) {
  if (!window->IsOpen()) return;
  detail::GuardedHook(ObjectOf(window), [&] { window->OnShow(); });
  window->SetOpenOrder(openOrder++);
  dirty = true;
  window->sceneObject().set_ownActive(true);
  Notify("MsgOnShowWindow", window);
}

void SysWindow::CloseWindowInternal(ViewWindow* window) {
  // A window that is not open gets neither hook nor message. Closing leaves the registration in
  // place, so a later open reuses the window.
  if (!window->IsOpen()) return;
  detail::GuardedHook(ObjectOf(window), [&] { window->OnClose(); });
  Notify("MsgOnCloseWindow", window);
}

void SysWindow::DestroyWindowInternal(ViewWindow* window) {
  auto found = name2window.find(window->GetPath());
  // Only the window actually registered under its path may remove the entry; a second call for the
  // same window stops here.
  if (found == name2window.end() || found->second.window.get() != window) return;
  // Erased before the hook runs, so OnDestroyA already finds the path free and a nested destroy
  // does nothing.
  name2window.erase(found);
  detail::GuardedHook(ObjectOf(window), [&] { window->OnDestroyA(); });
  engine::Destroy(&window->sceneObject());
  Notify("MsgOnDestroyWindow", window);
}

// ---- creation -----------------------------------------------------------------

ViewWindow* SysWindow::CreateWindowInternal(const std::string& name, AssetWrapper* handle) {
  if (handle == nullptr) return nullptr;
  // Thrown before cloning, so there is no object to clean up.
  if (Registered(name) != nullptr) throw Error("A window is already registered under " + name);
  engine::SceneObject* clone = handle->Clone<engine::SceneObject>("");
  if (clone == nullptr) return nullptr;  // the handle logged why
  clone->set_ownActive(false);
  auto* window = clone->Find<ViewWindow>();
  if (window == nullptr) {
    engine::DestroyNow(clone);
    Log::Error("The window template", name, "has no ViewWindow on its root");
    return nullptr;
  }
  if (clone->Find<engine::CanvasHitTest>() == nullptr) clone->Attach<engine::CanvasHitTest>();
  TransformKit::SetParent(&clone->transform(), &transform());
  if (auto* rect = clone->Find<engine::RectTransform>()) {
    // Zero offsets put the rectangle's corners on its anchors, whatever offsets the template or
    // the new parent left.
    rect->set_offsetMin({0.0f, 0.0f});
    rect->set_offsetMax({0.0f, 0.0f});
  }
  // Registered before PostCreate, so the hook can already find its window by name. registrations_
  // is not restarted, unlike openOrder, so registration order holds for the life of the service.
  name2window[name] = {window, registrations_++};
  window->SetPath(name);
  detail::GuardedHook(clone, [&] { window->PostCreate(); });
  Notify("MsgOnCreateWindow", window);
  return window;
}

// ---- sorting, back key, pointer -------------------------------------------------

int32_t SysWindow::OrderCompare(const ViewWindow& lhs, const ViewWindow& rhs) {
  // Negative means lhs lies below rhs. The layer decides first: layer 1 opened as number 3 is
  // above layer 0 opened as number 9. The narrowing needs opening numbers less than 2^31 apart.
  if (lhs.GetLayer() != rhs.GetLayer()) return lhs.GetLayer() - rhs.GetLayer();
  return static_cast<int32_t>(lhs.GetOpenOrder() - rhs.GetOpenOrder());
}

void SysWindow::SortWindows() {
  std::vector<ViewWindow*> listed = windows();
  std::sort(listed.begin(), listed.end(),
            [](const ViewWindow* a, const ViewWindow* b) { return OrderCompare(*a, *b) < 0; });
  // k runs on across windows and layers. Two canvases in layer 0 and one in layer 1 get 5000, 5010
  // and 6020. As layers never fall along the list and k rises, each value is above the one before,
  // even past 100 canvases.
  int32_t k = 0;
  for (ViewWindow* window : listed) {
    if (window->sceneObject().parent() != &sceneObject()) continue;
    for (engine::Canvas* canvas : window->sceneObject().FindAllInChildren<engine::Canvas>(true)) {
      canvas->overrideSorting = true;
      canvas->sortingOrder = kBaseSortingOrder + kLayerSortingStep * window->GetLayer() + k;
      k += kCanvasSortingStep;
    }
  }
}

void SysWindow::Escape() {
  if (name2window.empty()) return;
  std::vector<ViewWindow*> takers;
  for (ViewWindow* window : windows()) {
    if (window->IsOpen() && window->IsEscape()) takers.push_back(window);
  }
  if (takers.empty()) return;
  // Sorted afresh instead of reading canvas orders, so a window opened this frame counts before
  // OnLateUpdate has run. OnEscape is called at once, outside the queue.
  std::sort(takers.begin(), takers.end(),
            [](const ViewWindow* a, const ViewWindow* b) { return OrderCompare(*a, *b) < 0; });
  takers.back()->OnEscape();
}

bool SysWindow::IsPointerOverUI() const {
  for (int32_t finger : engine::Input::touches()) {
    if (engine::PointerRouter::IsPointerOverUI(finger)) return true;
  }
  return false;
}

}  // namespace brio
