#pragma once
// WinFixCache: the cache-repair window, "UI/Window/WinFixCache", with one
// button ("BtnCleanCache"). The button asks first ("修复游戏": tap the repair
// button to try to repair the game, [修复] [取消]); on 修复 the window checks
// every file of the content cache against the cache's index and downloads
// the damaged ones again (MgrUpgrade::VerifyCache), showing the busy
// indicator meanwhile, and then says what came of it: "修复成功" (repair
// succeeded: restart the game to complete it) only when the cache is whole
// again, "修复失败" (repair failed: check the network and try again)
// otherwise.
#include <memory>

#include <brio/engine/scene_object.h>
#include <brio/launcher/launcher_bindings.h>
#include <brio/ui/view_window.h>

namespace brio {

class WinFixCache : public ViewWindow {
 public:
  static constexpr const char* kPath = "UI/Window/WinFixCache";

  static void OpenInstance();

  void PostCreate() override;
  // Bound by name to the button's click.
  void OnButtonClickCleanCache(engine::SceneObject* button);

  std::unique_ptr<BindingWinFixCache> bindings;

 private:
  static void Repair();
};

}  // namespace brio
