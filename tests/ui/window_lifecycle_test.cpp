// A window's life: hooks and messages of hide, show, close and destroy,
// closing animations, the back key, bus channels and failing hooks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <brio/engine/reflect.h>
#include <brio/engine/ui/canvas_hit_test.h>
#include <brio/engine/ui/input.h>
#include <brio/testing/log_capture.h>
#include "ui/window_fixture.h"

namespace brio::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class WindowLifecycleTest : public WindowTest {
 protected:
  // Looks the window up right after the request, so it suits templates that are read at once. The
  // result is null if the path is not registered by then or the window is not a JournalWindow.
  JournalWindow* Open(const std::string& path) {
    Windows().OpenWindow(path);
    return dynamic_cast<JournalWindow*>(Windows().GetWindow(path));
  }
  // Opening and creating leave notes of their own; dropping them lets the next expectation list
  // only what the step under test causes.
  void Clear() {
    Journal().clear();
    messages.clear();
  }
};

TEST_F(WindowLifecycleTest, HideAndShowKeepTheWindowOpenAndRegistered) {
  JournalWindow* window = Open(ResourceWindow("A"));
  Clear();
  Windows().HideWindow("UI/A");
  EXPECT_TRUE(window->IsOpen());
  EXPECT_FALSE(window->sceneObject().ownActive());
  Windows().HideWindow("UI/A");  // hidden again: the hook runs again, the object stays inactive
  Windows().ShowWindow("UI/A");
  EXPECT_TRUE(window->sceneObject().activeInTree());
  EXPECT_THAT(Journal(), ElementsAre("OnHide A", "OnHide A", "OnShow A"));
  EXPECT_THAT(messages, ElementsAre("MsgOnHideWindow A", "MsgOnHideWindow A", "MsgOnShowWindow A"));
  // A window that was never opened neither hides nor shows.
  Windows().CreateWindow(ResourceWindow("B"));
  Clear();
  Windows().HideWindow("UI/B");
  Windows().ShowWindow("UI/B");
  // Closing needs an opened window too: B was only created, so this adds neither PreClose nor a
  // message.
  Windows().CloseWindow("UI/B");
  EXPECT_THAT(Journal(), IsEmpty());
  EXPECT_THAT(messages, IsEmpty());
}

// Without a closing animation the destruction happens inside the close, so MsgOnDestroyWindow
// comes before MsgOnCloseWindow. With "Fade" the close message goes out at once, while PreDestroy
// and the destroy message wait for the completion. An unknown method such as "Spin" counts as no
// animation.
TEST_F(WindowLifecycleTest, ClosingDestroysAtOnceOrWhenTheClosingAnimationEnds) {
  struct Case {
    const char* what;
    const char* settings;
    bool hideFirst;
    std::vector<std::string> hooks;     // up to the end of the close
    std::vector<std::string> posted;    // up to the end of the close
    // False when the window stays registered until the test calls `closing`.
    bool destroyedAtOnce;
  };
  const Case cases[] = {
      {"no closing animation", "", false, {"PreClose A", "PreDestroy A"},
       {"MsgOnDestroyWindow A", "MsgOnCloseWindow A"}, true},
      {"a closing method the window lacks", "closeMethod: \"Spin\"", false, {"PreClose A", "PreDestroy A"},
       {"MsgOnDestroyWindow A", "MsgOnCloseWindow A"}, true},
      {"a closing animation", "closeMethod: \"Fade\"", false, {"PreClose A", "CloseMethodFade A"},
       {"MsgOnCloseWindow A"}, false},
      {"a hidden window", "", true, {"PreClose A", "PreDestroy A"}, {"MsgOnDestroyWindow A", "MsgOnCloseWindow A"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JournalWindow* window = Open(ResourceWindow("A", c.settings));
    if (c.hideFirst) Windows().HideWindow("UI/A");
    Clear();
    Windows().CloseWindow("UI/A");
    EXPECT_THAT(Journal(), ElementsAreArray(c.hooks));
    EXPECT_THAT(messages, ElementsAreArray(c.posted));
    // `window` can still be read here although the manager may have dropped it, because the object
    // itself lives on until the next Step.
    EXPECT_FALSE(window->IsOpen());
    // The hit test goes off with the close, not with the destruction, so it is already off while
    // an animation is pending.
    EXPECT_FALSE(window->sceneObject().Find<engine::CanvasHitTest>()->enabled());
    EXPECT_EQ(Windows().GetWindow("UI/A") == nullptr, c.destroyedAtOnce);
    if (!c.destroyedAtOnce) {
      Step();  // the animation runs for as long as it likes
      EXPECT_EQ(Windows().GetWindow("UI/A"), window);
      Clear();
      // Stands for the end of the animation; time alone does not finish the close, as the Step
      // above shows.
      window->closing();
      EXPECT_THAT(Journal(), ElementsAre("PreDestroy A"));
      EXPECT_THAT(messages, ElementsAre("MsgOnDestroyWindow A"));
      EXPECT_EQ(Windows().GetWindow("UI/A"), nullptr);
    }
    // Leaving the registry and being deleted are separate moments: GetWindow already gives null
    // here, yet the object is alive.
    engine::Weak<JournalWindow> link(window);
    EXPECT_TRUE(link.alive());  // until the end of the frame
    Step();
    EXPECT_FALSE(link.alive());
  }
}

// The animation starts between OnOpen and PostOpen. For B the missing method is passed over and
// PostOpen follows OnOpen directly.
TEST_F(WindowLifecycleTest, OpeningAnimationRunsBeforePostOpen) {
  Open(ResourceWindow("A", "openMethod: \"Fade\""));
  Open(ResourceWindow("B", "openMethod: \"Missing\""));
  EXPECT_THAT(Journal(), ElementsAre("PostCreate A", "OnOpen A", "OpenMethodFade A", "PostOpen A", "PostCreate B",
                                     "OnOpen B", "PostOpen B"));
}

TEST_F(WindowLifecycleTest, DestroyingAnOpenWindowClosesItFirst) {
  Open(ResourceWindow("A"));
  Clear();
  Windows().DestroyWindow("UI/A");
  Windows().DestroyWindow("UI/A");  // no longer registered: nothing
  EXPECT_THAT(Journal(), ElementsAre("PreClose A", "PreDestroy A"));
  // PreClose has run, but unlike CloseWindow this path posts no MsgOnCloseWindow.
  EXPECT_THAT(messages, ElementsAre("MsgOnDestroyWindow A"));
}

// A and C have no closing animation, so they leave the registry within the call, whatever their
// layer. B was created but not opened and is passed by.
TEST_F(WindowLifecycleTest, CloseAllLeavesOnlyTheWindowsThatWereNeverOpened) {
  Open(ResourceWindow("A"));
  Windows().CreateWindow(ResourceWindow("B"));
  Open(ResourceWindow("C", "layer: 2"));
  Windows().CloseAllWindows();
  ASSERT_EQ(Windows().windows().size(), 1u);
  EXPECT_EQ(Windows().windows()[0]->GetPath(), "UI/B");
}

TEST_F(WindowLifecycleTest, DestroyAllByLayerTakesOnlyThatLayer) {
  Open(ResourceWindow("A", "layer: 1"));
  Open(ResourceWindow("B", "layer: 2"));
  Open(ResourceWindow("C", "layer: 1"));
  Windows().DestroyAllWindowsByLayer(1);
  // An assertion that ends the test, since the next line indexes the list.
  ASSERT_EQ(Windows().windows().size(), 1u);
  EXPECT_EQ(Windows().windows()[0]->GetPath(), "UI/B");
  // B was opened second and holds 1; the removal of A, opened before it, does not move it down.
  EXPECT_EQ(Windows().GetWindow("UI/B")->GetOpenOrder(), 1);  // opening numbers go on
}

// Among the open windows with `escape: true` the highest layer is chosen first, and the latest
// opening decides within a layer. High on layer 3 therefore wins over Later on layer 1, though
// Later was opened after it.
TEST_F(WindowLifecycleTest, TheBackKeyGoesToTheTopmostOpenWindowThatTakesIt) {
  struct Window {
    const char* name;
    const char* settings;
    // Hidden after opening, so the window is inactive but still counts as open.
    bool hidden;
  };
  struct Case {
    const char* what;
    std::vector<Window> windows;
    std::vector<std::string> reached;
  };
  const Case cases[] = {
      {"the highest layer wins over a later opening",
       {{"Low", "escape: true, layer: 0", false}, {"High", "escape: true, layer: 3", false},
        {"Later", "escape: true, layer: 1", false}},
       {"OnEscape High"}},
      {"a hidden open window on the highest layer", {{"Shown", "escape: true", false}, {"Hidden", "escape: true, layer: 1", true}},
       {"OnEscape Hidden"}},
      {"the later of one layer", {{"First", "escape: true", false}, {"Second", "escape: true", false}}, {"OnEscape Second"}},
      {"no window takes it", {{"Plain", "", false}}, {}},
      {"no window at all", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Window& window : c.windows) {
      std::string path = ResourceWindow(window.name, window.settings);
      Open(path);
      if (window.hidden) Windows().HideWindow(path);
    }
    // Without this the notes from opening the windows would break the check for an empty journal
    // after the key press.
    Clear();
    engine::Input::KeyDown(engine::Key::Back);
    Step();
    EXPECT_THAT(Journal(), IsEmpty());  // on release, not on press
    engine::Input::KeyUp(engine::Key::Back);
    Step();
    Step();  // one reaction per release
    std::vector<std::string> escapes;
    for (const std::string& note : Journal()) {
      // The window that takes the key also closes, which adds PreClose and PreDestroy; only the
      // escape notes tell who was reached.
      if (note.starts_with("OnEscape")) escapes.push_back(note);
    }
    EXPECT_THAT(escapes, ElementsAreArray(c.reached));
    if (!c.reached.empty()) {
      // It closed through OnEscape.
      std::string name = c.reached[0].substr(std::string("OnEscape ").size());
      // The prefix has 9 characters, so "OnEscape High" leaves "High" and the path looked up is
      // "UI/High".
      EXPECT_EQ(Windows().GetWindow("UI/" + name), nullptr);
    }
    // Windows that did not take the key, such as Low and Later, are still open. The Step after
    // this ends the frame, so the next case starts without them.
    Windows().DestroyAllWindows();
    Step();
  }
}

TEST_F(WindowLifecycleTest, ListenedMessagesReachTheHandlersOfTheirName) {
  // A second component of the root with a handler of the same name hears it too.
  AddResource("UI/A", "object \"A\" {\n  component RectTransform { }\n  component Canvas { }\n"
                      "  component TestJournalWindow { }\n  component TestJournalWindow { }\n}\n");
  JournalWindow* window = Open("UI/A");
  window->Listen(5);
  window->Listen(5);
  // A channel listened to twice is kept twice, and each registration delivers separately.
  EXPECT_THAT(window->listenedChannels(), ElementsAre(5, 5));
  Clear();
  SysNotify::Instance()->Notify(5, "MsgOnTest");
  SysNotify::Instance()->Notify(5, "MsgOnNobodyHears");
  // Two registrations, two components with the handler.
  EXPECT_THAT(Journal(), ElementsAre("MsgOnTest A", "MsgOnTest A", "MsgOnTest A", "MsgOnTest A"));
  // One call drops both registrations of channel 5.
  window->UnlistenAll();
  Clear();
  SysNotify::Instance()->Notify(5, "MsgOnTest");
  EXPECT_THAT(Journal(), IsEmpty());
  EXPECT_THAT(window->listenedChannels(), IsEmpty());
  // Listening lasts until the window closes, hidden or not.
  window->Listen(6);
  Windows().HideWindow("UI/A");
  SysNotify::Instance()->Notify(6, "MsgOnTest");
  Windows().CloseWindow("UI/A");
  SysNotify::Instance()->Notify(6, "MsgOnTest");
  // One registration on channel 6 and two components with the handler give two notes from the
  // first message; the one sent after the close gives none. PreClose appears once, as the close
  // hooks run on one component only.
  EXPECT_THAT(Journal(), ElementsAre("OnHide A", "MsgOnTest A", "MsgOnTest A", "PreClose A", "PreDestroy A"));
}

// A hook that throws a brio::Error from PostOpen.
class FailingWindow : public JournalWindow {
 public:
  void PostOpen(OpenWindowArgPtr) override { throw Error("PostOpen broke"); }
};
// Registered under a name of its own, so that WindowTemplate can select it through `type`.
const auto reflectFailingWindow = engine::Reflect<FailingWindow>("TestFailingWindow").Base<JournalWindow>();

TEST_F(WindowLifecycleTest, AFailingHookIsLoggedAndTheOperationCompletes) {
  AddResource("UI/Broken", WindowTemplate("Broken", "", "", "TestFailingWindow"));
  LogCapture log;
  bool called = false;
  Windows().OpenWindow("UI/Broken", nullptr, [&](ViewWindow* window, const std::any&) {
    // Set before the throw, so it proves that the callback ran, with a window, even though
    // PostOpen had failed before it.
    called = window != nullptr;
    throw Error("callback broke");
  });
  EXPECT_TRUE(called);
  EXPECT_TRUE(Windows().GetWindow("UI/Broken")->IsOpen());
  // The open message is posted in spite of the exception from PostOpen.
  EXPECT_THAT(messages, ElementsAre("MsgOnCreateWindow Broken", "MsgOnOpenWindow Broken"));
  auto exceptions = log.OfType(engine::LogType::Exception);
  ASSERT_EQ(exceptions.size(), 2u);
  EXPECT_EQ(exceptions[0].text, "PostOpen broke (window Broken)");
  EXPECT_EQ(exceptions[1].text, "callback broke (window Broken)");
  // The operation whose callback threw does not stay in the queue.
  EXPECT_EQ(Windows().pendingWorks(), 0u);
}

}  // namespace
}  // namespace brio::test
