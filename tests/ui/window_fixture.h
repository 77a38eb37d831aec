#pragma once
// WindowTest: the window manager over real content. Window templates are
// written as built-in resources (read at once) or as bundled assets (built
// by the content build, for the asynchronous operations); the manager is
// cloned from the fixture's own "Core/SysWindow". The screen is 1080 x 1920.
//
// JournalWindow notes its hooks, named animations, message handlers and
// view-event handlers in Journal() as "<what> <window name>", and the
// fixture notes every window message on channel 0 in `messages` the same way.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <brio/core/sys_notify.h>
#include <brio/engine/scene_object.h>
#include <brio/ui/sys_window.h>
#include <brio/ui/view_window.h>
#include "assets/asset_fixture.h"

namespace brio::test {

std::vector<std::string>& Journal();

// The argument a JournalWindow notes when it is opened with one.
struct NoteArg : OpenWindowArg {
  explicit NoteArg(std::string text) : text(std::move(text)) {}
  std::string text;
};

class JournalWindow : public ViewWindow {
 public:
  // Run from PostOpen of the window of that name (set before it opens).
  static std::map<std::string, std::function<void(JournalWindow&)>>& PostOpenActions();

  void PostCreate() override;
  void OnOpen(OpenWindowArgPtr arg) override;
  void PostOpen(OpenWindowArgPtr arg) override;
  void OnReOpen(OpenWindowArgPtr arg) override;
  void OnHide() override { Note("OnHide"); }
  void OnShow() override { Note("OnShow"); }
  void OnEscape() override;
  void PreClose() override { Note("PreClose"); }
  void PreDestroy() override { Note("PreDestroy"); }

  // Named animations: "Fade" opens and closes with one.
  void OpenMethodFade() { Note("OpenMethodFade"); }
  void CloseMethodFade(std::function<void()> done);
  // The completion of the closing animation that is running, if any.
  std::function<void()> closing;

  // A message handler and view-event handlers.
  void MsgOnTest(const NotifyMessage* message);
  void OnPlayButtonSound(engine::SceneObject* element) { Note("OnPlayButtonSound " + element->name() + " in"); }
  void OnClickPlay(engine::SceneObject* element) { Note("OnClickPlay " + element->name() + " in"); }
  void OnButtonClickItem(engine::SceneObject* element) { Note("OnButtonClickItem " + element->name() + " in"); }

  void Note(const std::string& what);
};

class WindowTest : public AssetTest {
 protected:
  WindowTest();
  ~WindowTest() override;
  void SetUp() override;
  void TearDown() override;

  // The text of a window template: a root named `name` stretched over its
  // parent, with a Canvas, the window component `type` with `settings` and
  // the `children` blocks.
  static std::string WindowTemplate(const std::string& name, const std::string& settings = "",
                                    const std::string& children = "", const std::string& type = "TestJournalWindow");
  // A built-in resource template at `path` (no extension), readable at once.
  void AddResource(const std::string& path, const std::string& text);
  // A window template as a built-in resource "UI/<name>".
  std::string ResourceWindow(const std::string& name, const std::string& settings = "",
                             const std::string& children = "");

  SysWindow& Windows() { return *SysWindow::Instance(); }
  // Where the pointer must go to hit the centre of the object's rectangle.
  static engine::Vector2 ScreenPointOf(const engine::SceneObject& object);

  std::vector<std::string> messages;

 private:
  class MessageLog;
  std::unique_ptr<MessageLog> log_;
};

}  // namespace brio::test
