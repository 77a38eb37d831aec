/*
 * Chains the repair dialogue out of callbacks: the click opens a box, its answer may start Repair,
 * and the result of VerifyCache opens a second box. Repair is static and its callbacks capture no
 * window, so the chain does not depend on this window staying open.
 */
#include <brio/launcher/win_fix_cache.h>

#include <brio/core/log.h>
#include <brio/engine/reflect.h>
#include <brio/launcher/launcher_args.h>
#include <brio/launcher/mgr_upgrade.h>
#include <brio/launcher/win_msg_error.h>
#include <brio/launcher/win_wait.h>
#include <brio/ui/sys_window.h>

namespace brio {
namespace {

// The click finds the method through this string, so it must stay in step with the name used by
// the button.
const auto reflectWinFixCache = engine::Reflect<WinFixCache>("WinFixCache")
                                    .Base<ViewWindow>()
                                    .Method("OnButtonClickCleanCache", &WinFixCache::OnButtonClickCleanCache);

// Seconds the repair may take before the busy indicator shows.
constexpr float kSpinnerDelay = 0.5f;

// An empty button2 gives a box with one button, and a null callback one that only closes.
void Box(std::string title, std::string content, std::string button1, std::string button2,
         std::function<void(bool)> callback) {
  auto arg = std::make_shared<MsgErrorArg>();
  arg->title = std::move(title);
  arg->content = std::move(content);
  arg->button1 = std::move(button1);
  arg->button2 = std::move(button2);
  arg->callback = std::move(callback);
  WinMsgError::OpenInstance(std::move(arg));
}

}  // namespace

void WinFixCache::OpenInstance() { SysWindow::Instance()->OpenWindow(kPath); }

void WinFixCache::PostCreate() {
  ViewWindow::PostCreate();
  bindings = std::make_unique<BindingWinFixCache>(&sceneObject());
}

void WinFixCache::OnButtonClickCleanCache(engine::SceneObject*) {
  Box("修复游戏", "点击修复按钮尝试修复游戏", "修复", "取消", [](bool repair) {
    if (repair) Repair();
  });
}

void WinFixCache::Repair() {
  WinWait::OpenInstance(kSpinnerDelay);
  MgrUpgrade::Instance()->VerifyCache([](MgrUpgrade::CacheCheck check) {
    // The indicator goes before the result box opens. A repair that ends within kSpinnerDelay
    // removes it before its content was ever shown.
    WinWait::DestroyInstance();
    Log::Info("Cache repair: " + std::to_string(check.checked) + " files checked, " +
              std::to_string(check.damaged.size()) + " damaged, " + (check.repaired ? "repaired" : "not repaired"));
    if (check.repaired) {
      Box("修复成功", "修复成功!\n重启游戏即可完成修复", "确定", "", nullptr);
    } else {
      Box("修复失败", "修复失败!\n请检查网络后重试", "确定", "", nullptr);
    }
  });
}

}  // namespace brio
