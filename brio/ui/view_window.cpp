/*
 * Sends window commands to the SysWindow singleton, which calls back into OnOpen, OnClose and
 * OnDestroyA for the work on the object itself. The opened flag ties those steps together: OnOpen
 * sets it, and whichever of OnClose and OnDestroyA comes first clears it, so PreClose runs once
 * per opening. notifyids records the bus registrations so that UnlistenAll can undo them.
 */
#include <brio/ui/view_window.h>

#include <functional>

#include <brio/core/reflection_kit.h>
#include <brio/engine/reflect.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/send_message.h>
#include <brio/engine/ui/canvas_hit_test.h>
#include <brio/ui/sys_window.h>

namespace brio {

struct ViewWindowFields {
  static void Register() {
    engine::Reflect<ViewWindow>("ViewWindow")
        .Base<ViewBase>()
        .Field("layer", &ViewWindow::layer)
        .Field("openMethod", &ViewWindow::openMethod)
        .Field("closeMethod", &ViewWindow::closeMethod)
        .Field("script", &ViewWindow::script)
        .Field("escape", &ViewWindow::escape);
  }
};

namespace {

const bool registered = (ViewWindowFields::Register(), true);

}  // namespace

void ViewWindow::SetLayer(int32_t value) {
  layer = value;
  if (SysWindow::IsValid()) SysWindow::Instance()->MarkDirty();
}

void ViewWindow::Open(OpenWindowArgPtr arg) { SysWindow::Instance()->OpenWindowInternal(this, std::move(arg)); }
void ViewWindow::Hide() { SysWindow::Instance()->HideWindowInternal(this); }
void ViewWindow::Show() { SysWindow::Instance()->ShowWindowInternal(this); }
void ViewWindow::Close() { SysWindow::Instance()->CloseWindowInternal(this); }
void ViewWindow::Destroy() { SysWindow::Instance()->DestroyWindowInternal(this); }

void ViewWindow::SetHitTesting(bool on) {
  auto* hitTest = sceneObject().Find<engine::CanvasHitTest>();
  if (hitTest == nullptr) hitTest = sceneObject().Attach<engine::CanvasHitTest>();
  hitTest->set_enabled(on);
}

void ViewWindow::OnOpen(OpenWindowArgPtr arg) {
  opened = true;
  sceneObject().set_ownActive(true);
  SetHitTesting(true);
  if (!openMethod.empty()) {
    // With openMethod "Fade" this looks for "OpenMethodFade"; if the class registered no such
    // method, the window opens without an animation.
    std::string animation = "OpenMethod" + openMethod;
    if (ReflectionKit::HasMethod(this, animation)) ReflectionKit::Invoke(this, animation);
  }
  PostOpen(std::move(arg));
}

void ViewWindow::OnClose() {
  if (opened) {
    // Lowered before the hook runs, so a PreClose that leads to OnDestroyA does not run a second
    // time.
    opened = false;
    PreClose();
    UnlistenAll();
  }
  SetHitTesting(false);
  std::string animation = "CloseMethod" + closeMethod;
  if (closeMethod.empty() || !ReflectionKit::HasMethod(this, animation)) {
    Destroy();
    return;
  }
  // The animation may finish after the window has gone; the weak handle then yields null and the
  // completion does nothing.
  engine::Weak<ViewWindow> self(this);
  std::function<void()> completion = [self] {
    if (ViewWindow* window = self.get()) window->Destroy();
  };
  // The any must hold exactly std::function<void()>; a bare lambda would be stored under its own
  // type and not match the method's parameter.
  ReflectionKit::Invoke(this, animation, {std::any(completion)});
}

void ViewWindow::OnDestroyA() {
  if (opened) {
    opened = false;
    PreClose();
    UnlistenAll();
  }
  PreDestroy();
}

void ViewWindow::Listen(int64_t id) {
  notifyids.push_back(id);
  SysNotify::Instance()->AddObserver(id, this);
}

void ViewWindow::UnlistenAll() {
  if (SysNotify::IsValid()) {
    SysNotify* bus = SysNotify::Instance();
    // A channel listened to twice is in the list twice, so each registration gets its own removal.
    for (int64_t id : notifyids) bus->RemoveObserver(id, this);
  }
  notifyids.clear();
}

void ViewWindow::OnNotify(const NotifyMessage& message) {
  engine::SendMessage(sceneObject(), message.name(), {std::any(&message)});
}

void ViewWindow::OnDestroying() { UnlistenAll(); }

}  // namespace brio
