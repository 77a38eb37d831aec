/*
 * Shows a turning circle, at once or after a delay. PostCreate starts the rotation once for the
 * created window, while PostOpen decides at each opening when the content appears. Callers open
 * and destroy it by path and hold no pointer.
 */
#include <brio/launcher/win_wait.h>

#include <brio/engine/reflect.h>
#include <brio/engine/time.h>
#include <brio/engine/transform.h>
#include <brio/launcher/detail/launcher_widgets.h>
#include <brio/launcher/launcher_args.h>
#include <brio/schedule/tick_behaviour.h>
#include <brio/schedule/tick_loop.h>
#include <brio/ui/sys_window.h>

namespace brio {
namespace {

const auto reflectWinWait = engine::Reflect<WinWait>("WinWait").Base<ViewWindow>().Field("angle", &WinWait::angle);

}  // namespace

void WinWait::OpenInstance(float delay) {
  auto arg = std::make_shared<OpenWindowArgWait>();
  arg->delay = delay;
  SysWindow::Instance()->OpenWindow(kPath, std::move(arg));
}

void WinWait::DestroyInstance() { SysWindow::Instance()->DestroyWindow(kPath); }

void WinWait::PostCreate() {
  ViewWindow::PostCreate();
  bindings = std::make_unique<BindingWinWait>(&sceneObject());
  engine::Image* circle = bindings->imageCircle();
  if (circle == nullptr) return;
  engine::Weak<WinWait> self(this);
  engine::Weak<engine::Image> turning(circle);
  // The rotation runs on the circle's own TickBehaviour, apart from the window's, which PostOpen
  // uses for the delay.
  TickBehaviour::Get(circle, true)->StartTick(TickLoop::Get(0.0f, [self, turning](const std::any&) {
    WinWait* window = self.get();
    engine::Image* image = turning.get();
    if (window == nullptr || image == nullptr) return;
    image->transform().set_localEulerDegrees({0.0f, 0.0f, window->angle});
    // One full turn per second in unscaled time: a frame of 1/60 second adds 6 degrees.
    window->angle += 360.0f * engine::Time::unscaledDeltaTime();
  }));
}

void WinWait::PostOpen(OpenWindowArgPtr openArg) {
  ViewWindow::PostOpen(openArg);
  auto* wait = dynamic_cast<OpenWindowArgWait*>(openArg.get());
  // Without a wait argument the delay is 0, and the content shows immediately.
  const float delay = wait != nullptr ? wait->delay : 0.0f;
  if (!bindings) return;
  launcher::SetShown(bindings->rtContent(), delay == 0.0f);
  if (delay > 0.0f) {
    engine::Weak<WinWait> self(this);
    // The window may be destroyed before the delay ends; the weak handle then makes this tick do
    // nothing.
    TickBehaviour::Get(this, true)->Delay(delay, [self](const std::any&) {
      if (WinWait* window = self.get()) launcher::SetShown(window->bindings->rtContent(), true);
    });
  }
}

}  // namespace brio
