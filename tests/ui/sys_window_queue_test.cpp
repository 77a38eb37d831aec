// The window manager's serial queue: call order, operations entered from
// hooks, operations behind an asynchronous load, and works that fail before
// they move the queue on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <brio/engine/ui/canvas_hit_test.h>
#include <brio/testing/log_capture.h>
#include "ui/window_fixture.h"

namespace brio::test {
namespace {

using ::testing::ElementsAre;

// Window operations are entered into the manager's queue, and two records show the order in which
// they ran: Journal() holds what window hooks and callbacks wrote, messages holds the manager's
// own notices. Synchronous operations on built-in templates are finished when the outermost call
// returns. Asynchronous ones need StepUntilSettled, and whatever was entered behind them waits as
// well. The callback made here writes the window's name, or "none" when it is handed a null
// window, so a failed work leaves a trace too.
SysWindow::Callback NoteCallback() {
  return [](ViewWindow* window, const std::any&) {
    Journal().push_back("callback " + (window != nullptr ? window->name() : std::string("none")));
  };
}

// Works with templates from ResourceWindow, which open synchronously, so these tests check results
// without running a frame.
class WindowQueueTest : public WindowTest {};

// Asynchronous opens load from the bundles (the thread pool opens them).
class WindowQueueThreadTest : public WindowTest {
 protected:
  // The templates must be added before Build, and the manifest loaded before a test opens anything
  // by asset path. A fatal failure in SetUp keeps the test body from running.
  void SetUp() override {
    WindowTest::SetUp();
    Add("Assets/UI/WinA.tmpl", WindowTemplate("WinA"));
    Add("Assets/UI/WinB.tmpl", WindowTemplate("WinB"));
    Build();
    Assets();
    ASSERT_TRUE(LoadManifestNow());
  }
};

TEST_F(WindowQueueThreadTest, SecondAsyncOpenStartsOnlyAfterTheFirstCallbackRan) {
  // Starts as true so that the check at the end also fails if the first callback never runs.
  bool secondKnownAtFirstCallback = true;
  Windows().OpenWindowAsync("Assets/UI/WinA.tmpl", nullptr, [&](ViewWindow* window, const std::any& userData) {
    // any_cast throws unless the stored type is exactly std::string, which is why the call below
    // passes std::string("first") and not a bare literal.
    Journal().push_back("callback " + window->name() + " " + std::any_cast<std::string>(userData));
    secondKnownAtFirstCallback = Windows().GetWindow("Assets/UI/WinB.tmpl") != nullptr;
  }, std::string("first"));
  Windows().OpenWindowAsync("Assets/UI/WinB.tmpl", nullptr, NoteCallback());
  // The work that is still loading counts as pending along with the one waiting behind it.
  EXPECT_EQ(Windows().pendingWorks(), 2u);
  EXPECT_TRUE(Journal().empty());  // nothing happens before the load completes
  StepUntilSettled();
  EXPECT_THAT(Journal(), ElementsAre("PostCreate WinA", "OnOpen WinA", "PostOpen WinA", "callback WinA first",
                                     "PostCreate WinB", "OnOpen WinB", "PostOpen WinB", "callback WinB"));
  EXPECT_FALSE(secondKnownAtFirstCallback);
  EXPECT_TRUE(Windows().GetWindow("Assets/UI/WinA.tmpl")->IsOpen());
}

TEST_F(WindowQueueThreadTest, HideEnteredWhileTheOpenIsLoadingHidesAfterTheOpen) {
  Windows().OpenWindowAsync("Assets/UI/WinA.tmpl");
  // WinA does not exist yet at this point. The hide is queued behind the open and looks the window
  // up only when its turn comes; run at once, it would find nothing to hide.
  Windows().HideWindow("Assets/UI/WinA.tmpl");
  StepUntilSettled();
  ViewWindow* window = Windows().GetWindow("Assets/UI/WinA.tmpl");
  ASSERT_NE(window, nullptr);
  // Hiding does not close: the window stays open while its object is inactive.
  EXPECT_TRUE(window->IsOpen());
  EXPECT_FALSE(window->sceneObject().activeInTree());
  EXPECT_THAT(messages, ElementsAre("MsgOnCreateWindow WinA", "MsgOnOpenWindow WinA", "MsgOnHideWindow WinA"));
}

TEST_F(WindowQueueTest, OpenEnteredFromPostOpenRunsAfterTheCurrentWork) {
  std::string first = ResourceWindow("WinA");
  std::string second = ResourceWindow("WinB");
  JournalWindow::PostOpenActions()["WinA"] = [&](JournalWindow&) {
    // Called from inside a running work, this only queues and returns, so "entered WinB" is
    // written before any hook of WinB and even before WinA's own callback.
    Windows().OpenWindow(second, nullptr, NoteCallback());
    Journal().push_back("entered WinB");
  };
  // The outer call returns only after the queue is empty, so WinB, entered on the way, is open as
  // well without a Step.
  Windows().OpenWindow(first, nullptr, NoteCallback());
  EXPECT_THAT(Journal(), ElementsAre("PostCreate WinA", "OnOpen WinA", "PostOpen WinA", "entered WinB", "callback WinA",
                                     "PostCreate WinB", "OnOpen WinB", "PostOpen WinB", "callback WinB"));
  EXPECT_THAT(messages, ElementsAre("MsgOnCreateWindow WinA", "MsgOnOpenWindow WinA", "MsgOnCreateWindow WinB",
                                    "MsgOnOpenWindow WinB"));
  EXPECT_EQ(Windows().pendingWorks(), 0u);
}

TEST_F(WindowQueueTest, CreatedWindowStaysInactiveUnderTheManagerUntilOpened) {
  std::string path = ResourceWindow("WinA", "layer: 3");
  Windows().CreateWindow(path, NoteCallback());
  ViewWindow* window = Windows().GetWindow(path);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetPath(), path);
  EXPECT_FALSE(window->IsOpen());
  EXPECT_FALSE(window->sceneObject().ownActive());
  EXPECT_EQ(window->sceneObject().parent(), &Windows().sceneObject());
  EXPECT_NE(window->sceneObject().Find<engine::CanvasHitTest>(), nullptr);
  // Creating again hands out the same window.
  Windows().CreateWindow(path, NoteCallback());
  // The second create runs no PostCreate and sends no message, but its callback still gets the
  // window.
  EXPECT_THAT(Journal(), ElementsAre("PostCreate WinA", "callback WinA", "callback WinA"));
  EXPECT_THAT(messages, ElementsAre("MsgOnCreateWindow WinA"));
  EXPECT_NE(Windows().uicamera(), nullptr);
}

// Every work that fails ends with a callback of none and the queue moving on.
TEST_F(WindowQueueThreadTest, FailedWorksCallBackWithNoneAndTheQueueMovesOn) {
  AddResource("UI/NoWindow", "object \"NoWindow\" {\n  component RectTransform { }\n}\n");
  std::string after = ResourceWindow("WinAfter");
  struct Case {
    const char* what;
    // Enters one failing work; the loop then queues a good open behind it, which must still run.
    std::function<void()> enter;
    const char* logged;  // "" when the failure is silent
  };
  const Case cases[] = {
      {"a template whose root has no window",
       [&] { Windows().OpenWindow("UI/NoWindow", nullptr, NoteCallback()); }, "has no ViewWindow"},
      {"a missing built-in template", [&] { Windows().OpenWindow("UI/Missing", nullptr, NoteCallback()); }, ""},
      {"an asynchronous load refused at once",
       [&] { Windows().OpenWindowAsync("", nullptr, NoteCallback()); }, "load was refused"},
      {"an asynchronous load of a missing asset",
       [&] { Windows().CreateWindowAsync("Assets/UI/Missing.tmpl", NoteCallback()); }, "Missing.tmpl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Journal and messages outlive a case, so they are emptied here, and each case captures its
    // own log.
    Journal().clear();
    messages.clear();
    LogCapture log;
    c.enter();
    Windows().OpenWindow(after);
    StepUntilSettled();
    EXPECT_THAT(Journal(), ElementsAre("callback none", "PostCreate WinAfter", "OnOpen WinAfter", "PostOpen WinAfter"));
    EXPECT_THAT(messages, ElementsAre("MsgOnCreateWindow WinAfter", "MsgOnOpenWindow WinAfter"));
    if (*c.logged != '\0') {
      // A case with an empty text must log no error at all; the others must log the given piece of
      // text.
      EXPECT_TRUE(log.Contains(c.logged));
    } else {
      EXPECT_TRUE(log.OfType(engine::LogType::Error).empty());
    }
    // Without this the next case would find WinAfter already open and get a re-open instead of
    // PostCreate and OnOpen.
    Windows().DestroyWindow(after);
    Step();
  }
}

}  // namespace
}  // namespace brio::test
