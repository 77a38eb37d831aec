#pragma once
// WinLauncher: "UI/Window/WinLauncher" creates windows one after another
// from bundled window templates, showing its spinner content whenever a
// creation takes longer than half a second (real time). Each request is
// opened with its own argument and reported to its callback (with null
// when no window could be created); requests made while one runs wait in
// order. The launcher stays open when its queue is empty; closing it drops
// the queue, and a creation that completes after it is gone is ignored.
//
//   WinLauncher::OpenInstance("Assets/Content/UI/WinShop.tmpl", shopArg);
//   WinLauncher::OpenInstance([](ViewWindow* shop) { ... }, "Assets/Content/UI/WinShop.tmpl", nullptr);
#include <functional>
#include <memory>
#include <string>

#include <brio/core/better_list.h>
#include <brio/launcher/launcher_args.h>
#include <brio/launcher/launcher_bindings.h>
#include <brio/ui/view_window.h>

namespace brio {

class WinLauncher : public ViewWindow {
 public:
  static constexpr const char* kPath = "UI/Window/WinLauncher";

  static void OpenInstance(const std::string& templatePath, OpenWindowArgPtr arg);
  static void OpenInstance(std::function<void(ViewWindow*)> cb, const std::string& templatePath, OpenWindowArgPtr arg);

  void PostCreate() override;
  void PostOpen(OpenWindowArgPtr arg) override;
  void OnReOpen(OpenWindowArgPtr arg) override;
  void PreClose() override;

  std::unique_ptr<BindingWinLauncher> bindings;
  // Requests not yet finished, the running one first.
  BetterList<std::shared_ptr<LauncherArg>> works;

 private:
  void Enqueue(const OpenWindowArgPtr& arg);
  void Execute();
  void Forward();
  void OnCreated(ViewWindow* window);
  void ShowContent(bool shown);
};

}  // namespace brio
