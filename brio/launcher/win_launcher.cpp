/*
 * Creates requested windows strictly one at a time. OpenInstance packs a request, PostOpen or
 * OnReOpen queues it, Execute starts the creation for works[0], and OnCreated delivers the window
 * before Forward moves on. The running request stays at the front of works until it is done, which
 * is how Enqueue tells a busy launcher from an idle one.
 */
#include <brio/launcher/win_launcher.h>

#include <brio/engine/reflect.h>
#include <brio/launcher/detail/launcher_widgets.h>
#include <brio/schedule/tick_behaviour.h>
#include <brio/ui/sys_window.h>

namespace brio {
namespace {

const auto reflectWinLauncher = engine::Reflect<WinLauncher>("WinLauncher").Base<ViewWindow>();

// Seconds a creation may take before the spinner shows.
constexpr float kSpinnerDelay = 0.5f;

}  // namespace

void WinLauncher::OpenInstance(const std::string& templatePath, OpenWindowArgPtr arg) {
  OpenInstance(nullptr, templatePath, std::move(arg));
}

void WinLauncher::OpenInstance(std::function<void(ViewWindow*)> cb, const std::string& templatePath,
                               OpenWindowArgPtr arg) {
  auto request = std::make_shared<LauncherArg>();
  request->templatePath = templatePath;
  request->arg = std::move(arg);
  request->cb = std::move(cb);
  SysWindow::Instance()->OpenWindow(kPath, std::move(request));
}

void WinLauncher::PostCreate() {
  ViewWindow::PostCreate();
  bindings = std::make_unique<BindingWinLauncher>(&sceneObject());
}

void WinLauncher::PostOpen(OpenWindowArgPtr arg) {
  ViewWindow::PostOpen(arg);
  Enqueue(arg);
}

void WinLauncher::OnReOpen(OpenWindowArgPtr arg) { Enqueue(arg); }

void WinLauncher::PreClose() {
  while (works.Count() > 0) works.Pop();  // Pop clears the slot: the arguments go now
  ViewWindow::PreClose();
}

void WinLauncher::Enqueue(const OpenWindowArgPtr& arg) {
  if (auto request = std::dynamic_pointer_cast<LauncherArg>(arg)) works.Add(std::move(request));
  // A count of 1 means the new request is alone and must be started here; with 2 or more, Forward
  // reaches it later.
  if (works.Count() == 1) Execute();
}

void WinLauncher::Execute() {
  const std::string path = works[0]->templatePath;
  ShowContent(false);
  // The delay and the creation can both outlast the launcher, so their callbacks hold it weakly.
  engine::Weak<WinLauncher> self(this);
  TickBehaviour::Get(this, true)->Delay(kSpinnerDelay, [self](const std::any&) {
    if (WinLauncher* launcher = self.get()) launcher->ShowContent(true);
  });
  SysWindow::Instance()->CreateWindowAsync(
      path,
      [self](ViewWindow* window, const std::any&) {
        if (WinLauncher* launcher = self.get()) launcher->OnCreated(window);
      },
      self);
}

void WinLauncher::OnCreated(ViewWindow* window) {
  if (works.Count() == 0) return;  // closed meanwhile
  // This copy keeps the request alive while Open and the callback run, since either may close the
  // launcher and empty works.
  std::shared_ptr<LauncherArg> request = works[0];
  if (window != nullptr) window->Open(request->arg);
  if (request->cb) request->cb(window);
  Forward();
}

void WinLauncher::Forward() {
  // The count is tested again because the callback may have emptied the queue.
  if (works.Count() > 0) works.RemoveAt(0);
  if (works.Count() > 0) {
    Execute();
    return;
  }
  // Stops a spinner delay still pending, which would otherwise show the content of an idle
  // launcher.
  TickBehaviour::Get(this, true)->StopTick();
  ShowContent(false);
}

void WinLauncher::ShowContent(bool shown) {
  if (bindings) launcher::SetShown(bindings->rtContent(), shown);
}

}  // namespace brio
