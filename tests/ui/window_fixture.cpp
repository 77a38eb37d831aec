/*
 * Backs the window tests with one static journal that outlives the windows writing to it. A test
 * writes a template under the resources path and opens it through the manager; the component made
 * from it appends its hooks to the journal, while an observer on the system channel appends window
 * messages to a list of the fixture. The journal and the post-open actions are shared by the tests
 * of one process, so SetUp empties them before it registers the observer. TearDown takes the
 * observer off while the fixture still owns it.
 */
#include "ui/window_fixture.h"

#include <any>
#include <filesystem>
#include <memory>

#include <brio/core/builtin_templates.h>
#include <brio/engine/application.h>
#include <brio/engine/reflect.h>
#include <brio/engine/resources.h>
#include <brio/engine/screen.h>
#include <brio/engine/ui/rect_transform.h>
#include "support/temp_dir.h"

namespace brio::test {
namespace {

// Templates and messages reach the class through these strings: `closeMethod: "Fade"` ends in
// CloseMethodFade. A new named animation or handler has to be added here as well as in the class.
const auto reflectJournalWindow = engine::Reflect<JournalWindow>("TestJournalWindow")
                                      .Base<ViewWindow>()
                                      .Method("OpenMethodFade", &JournalWindow::OpenMethodFade)
                                      .Method("CloseMethodFade", &JournalWindow::CloseMethodFade)
                                      .Method("MsgOnTest", &JournalWindow::MsgOnTest)
                                      .Method("OnPlayButtonSound", &JournalWindow::OnPlayButtonSound)
                                      .Method("OnClickPlay", &JournalWindow::OnClickPlay)
                                      .Method("OnButtonClickItem", &JournalWindow::OnButtonClickItem);

constexpr const char* kSysWindowTemplate = R"(object "SysWindow" {
  component RectTransform { }
  component Canvas { }
  component SysWindow { }
  object "Camera" {
    component Camera { orthographicSize: 960 }
  }
}
)";

// Null and an argument of another type both fail the cast and give an empty string. Opening A with
// NoteArg("hi") notes "OnOpen (hi) A".
std::string ArgText(const OpenWindowArgPtr& arg) {
  auto* note = dynamic_cast<NoteArg*>(arg.get());
  return note != nullptr ? " (" + note->text + ")" : "";
}

}  // namespace

std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

std::map<std::string, std::function<void(JournalWindow&)>>& JournalWindow::PostOpenActions() {
  static std::map<std::string, std::function<void(JournalWindow&)>> actions;
  return actions;
}

void JournalWindow::Note(const std::string& what) { Journal().push_back(what + " " + name()); }

void JournalWindow::PostCreate() { Note("PostCreate"); }

void JournalWindow::OnOpen(OpenWindowArgPtr arg) {
  // Noted before the move below, after which `arg` can no longer be relied on to hold the text.
  Note("OnOpen" + ArgText(arg));
  ViewWindow::OnOpen(std::move(arg));
}

void JournalWindow::PostOpen(OpenWindowArgPtr) {
  Note("PostOpen");
  auto action = PostOpenActions().find(name());
  if (action != PostOpenActions().end()) action->second(*this);
}

void JournalWindow::OnReOpen(OpenWindowArgPtr arg) { Note("OnReOpen" + ArgText(arg)); }

void JournalWindow::OnEscape() {
  // Noted first, because the base call closes the window and so adds its own notes.
  Note("OnEscape");
  ViewWindow::OnEscape();
}

void JournalWindow::CloseMethodFade(std::function<void()> done) {
  Note("CloseMethodFade");
  // Kept instead of called, so the close stays unfinished until the test runs `closing`.
  closing = std::move(done);
}

void JournalWindow::MsgOnTest(const NotifyMessage* message) { Note(message->name()); }

class WindowTest::MessageLog : public IObserver {
 public:
  explicit MessageLog(std::vector<std::string>& out) : out_(out) {}
  void OnNotify(const NotifyMessage& message) override {
    const auto* typed = dynamic_cast<const NotifyMessageGenericT1*>(&message);
    // The pointer form of any_cast gives null on a mismatch instead of throwing, so messages whose
    // first argument is not exactly a ViewWindow* are passed over.
    ViewWindow* const* window = typed != nullptr ? std::any_cast<ViewWindow*>(&typed->arg1()) : nullptr;
    if (window != nullptr) out_.push_back(message.name() + " " + (*window)->name());
  }

 private:
  std::vector<std::string>& out_;
};

WindowTest::WindowTest() {
  engine::Screen::set_size(1080, 1920);
  UseBuiltinTemplates();
  // Written before a test first asks for the manager, which is cloned from this template.
  AddResource("Core/SysWindow", kSysWindowTemplate);
}

// Defined here because unique_ptr needs the complete MessageLog to delete it.
WindowTest::~WindowTest() = default;

void WindowTest::SetUp() {
  Journal().clear();
  JournalWindow::PostOpenActions().clear();
  log_ = std::make_unique<MessageLog>(messages);
  SysNotify::Instance()->AddObserver(SysNotify::NotifyIdSystem, log_.get());
}

void WindowTest::TearDown() {
  if (SysNotify::IsValid()) SysNotify::Instance()->RemoveObserver(SysNotify::NotifyIdSystem, log_.get());
  AssetTest::TearDown();
  JournalWindow::PostOpenActions().clear();
}

std::string WindowTest::WindowTemplate(const std::string& name, const std::string& settings,
                                       const std::string& children, const std::string& type) {
  return "object \"" + name + "\" {\n"
         "  component RectTransform { anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0] }\n"
         "  component Canvas { }\n"
         "  component " + type + " { " + settings + " }\n" + children + "}\n";
}

void WindowTest::AddResource(const std::string& path, const std::string& text) {
  WriteFile(std::filesystem::path(engine::Application::resourcesPath()) / (path + ".tmpl"), text);
  engine::Resources::ClearCache();  // a path written again reads afresh
}

std::string WindowTest::ResourceWindow(const std::string& name, const std::string& settings,
                                       const std::string& children) {
  std::string path = "UI/" + name;
  AddResource(path, WindowTemplate(name, settings, children));
  return path;
}

engine::Vector2 WindowTest::ScreenPointOf(const engine::SceneObject& object) {
  auto corners = object.Find<engine::RectTransform>()->GetWorldCorners();
  // Corners 0 and 2 lie on a diagonal: (300, 300) and (700, 700) give (500, 500).
  engine::Vector3 centre = (corners[0] + corners[2]) * 0.5f;
  return {centre.x, centre.y};
}

}  // namespace brio::test
