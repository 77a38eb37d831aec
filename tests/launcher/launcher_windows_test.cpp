// The launcher's windows on the application's own templates, frame by frame
// with the manual clock: the loading window's progress and closing, the
// message box, the busy indicator, the launcher's queue and the upgrade
// window's background.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <brio/engine/screen.h>
#include <brio/engine/time.h>
#include <brio/engine/transform.h>
#include <brio/launcher/mgr_loading.h>
#include <brio/launcher/win_launcher.h>
#include <brio/launcher/win_loading.h>
#include <brio/launcher/win_msg_error.h>
#include <brio/launcher/win_upgrade.h>
#include <brio/launcher/win_wait.h>
#include "launcher/launcher_window_fixture.h"
#include <brio/testing/log_capture.h>
#include "support/thread_pool_gate.h"

namespace brio::test {
namespace {

using ::testing::ElementsAre;
using ::testing::FloatNear;
using ::testing::Pointwise;

// The helpers look the window up at each call, because a closed window is destroyed and a kept
// pointer would dangle. All but Loading() need the window to exist.
class LoadingWindowTest : public LauncherWindowTest {
 protected:
  WinLoading* Loading() { return Window<WinLoading>(WinLoading::kPath); }
  float Bar() { return Loading()->bindings->sliderProgress()->value(); }
  std::string Percent() { return Loading()->bindings->textPercent()->text; }
  std::string Tip() { return Loading()->bindings->textTip()->text; }
};

TEST_F(LoadingWindowTest, TwoProgressMessagesInARowEndExactlyAtAHundredPercent) {
  MgrLoading* loading = MgrLoading::Instance();
  loading->StartLoading();
  ASSERT_NE(Loading(), nullptr);
  EXPECT_TRUE(Loading()->IsOpen());
  loading->SetTip("Check udpate...");
  loading->SetProgress(0.5f, 2.0f);
  StepFrames(8);  // one second: a quarter of the way
  EXPECT_FLOAT_EQ(Bar(), 0.25f);
  EXPECT_EQ(Percent(), "25%");
  EXPECT_EQ(Tip(), "Check udpate...");
  // The second glide starts from where the bar stands.
  loading->SetProgress(1.0f, 1.0f);
  StepFrames(4);
  // Half of the second glide's one second has passed: 0.25 + 0.75 * 0.5 = 0.625, and the text
  // shows it without the fraction, as 62%.
  EXPECT_FLOAT_EQ(Bar(), 0.625f);
  EXPECT_EQ(Percent(), "62%");
  StepFrames(4);
  // Compared without a tolerance: the glide has to end on 1 itself and not on a sum of steps close
  // to it.
  EXPECT_EQ(Bar(), 1.0f);
  EXPECT_EQ(Percent(), "100%");
  EXPECT_EQ(loading->progress(), 1.0f);
  EXPECT_EQ(loading->tip(), "Check udpate...");
  // Starting again resets the window and the model.
  loading->StartLoading();
  EXPECT_EQ(Bar(), 0.0f);
  EXPECT_EQ(Percent(), "0%");
  EXPECT_EQ(Tip(), "");
  EXPECT_EQ(loading->tip(), "");
}

TEST_F(LoadingWindowTest, StopLoadingFillsTheBarAndClosesWithinThreeTenthsOfASecondAndFourFrames) {
  MgrLoading::Instance()->StartLoading();
  // A glide of no length: one frame later the bar stands at 0.4, from where the closing glide
  // starts.
  MgrLoading::Instance()->SetProgress(0.4f, 0.0f);
  Step();
  ASSERT_FLOAT_EQ(Bar(), 0.4f);
  MgrLoading::Instance()->StopLoading();
  // Frames of 0.1 s: two frames of waiting, three of gliding, two more, closed.
  constexpr float kFrame = 0.1f;
  std::vector<float> bar;
  std::string lastPercent;
  int closedAfter = 0;
  // Twelve frames are the limit, so a window that stays open ends the loop with closedAfter at 0
  // and fails the test instead of hanging it.
  for (int frame = 1; frame <= 12 && closedAfter == 0; ++frame) {
    Step(kFrame);
    if (Loading() == nullptr) {
      closedAfter = frame;
    } else {
      bar.push_back(Bar());
      lastPercent = Percent();
    }
  }
  // The glide reports exactly 1 in the first frame past its 0.3 s.
  EXPECT_THAT(bar, Pointwise(FloatNear(1e-5f), {0.4f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f, 1.0f}));
  // From 0.4 to 1 in 0.3 s makes 0.2 a frame. The bar is full at index 4, the fifth frame, thus
  // after 0.5 s, within the limit of 0.7 s. The search needs a true 1.0f, where the comparison
  // above allows a difference of 1e-5.
  const auto full = std::find(bar.begin(), bar.end(), 1.0f);
  ASSERT_NE(full, bar.end());
  EXPECT_LE((full - bar.begin() + 1) * kFrame, 0.3f + 4 * kFrame + 1e-5f);
  EXPECT_EQ(lastPercent, "100%");
  EXPECT_EQ(closedAfter, 8);
  EXPECT_THAT(messages, ::testing::Contains("MsgOnCloseWindow WinLoading"));
}

TEST_F(LoadingWindowTest, ProgressMessagesGoOnInRealTimeWhileTheGameIsPaused) {
  MgrLoading::Instance()->StartLoading();
  // Game time stands still, so the glide of 0.5 s can finish in four frames of 0.125 s if it
  // counts real time and not otherwise.
  engine::Time::set_timeScale(0.0f);
  MgrLoading::Instance()->SetProgress(1.0f, 0.5f);
  StepFrames(4);
  EXPECT_EQ(Percent(), "100%");
}

class MessageBoxTest : public LauncherWindowTest {
 protected:
  WinMsgError* Box() { return Window<WinMsgError>(WinMsgError::kPath); }
  engine::SceneObject& Button(const std::string& name) { return Child(*Box(), "FramePop/Buttons/" + name); }
};

TEST_F(MessageBoxTest, AButtonClosesTheBoxAndAnswers) {
  struct Case {
    const char* what;
    std::string button2;
    const char* press;
    // Empty means that no answer came, which differs from an answer of false.
    std::optional<bool> answer;
    bool withCallback;
  };
  const Case cases[] = {
      {"the first of two", "Cancel", "ButtonSure", true, true},
      {"the second of two", "Cancel", "ButtonCancel", false, true},
      {"the only one", "", "ButtonSure", true, true},
      {"no callback", "Cancel", "ButtonSure", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<bool> answer;
    // Title and first button are left at their defaults, which the checks below read as "Error"
    // and "OK".
    auto arg = std::make_shared<MsgErrorArg>();
    arg->content = "A new version has been detected, please download again!";
    arg->button2 = c.button2;
    if (c.withCallback) arg->callback = [&answer](bool sure) { answer = sure; };
    WinMsgError::OpenInstance(arg);
    ASSERT_NE(Box(), nullptr);
    Step();  // its buttons start listening
    EXPECT_EQ(Box()->bindings->textTitle()->text, "Error");
    EXPECT_EQ(Box()->bindings->textContent()->text, arg->content);
    EXPECT_EQ(Box()->bindings->textSure()->text, "OK");
    EXPECT_EQ(Button("ButtonCancel").activeInTree(), !c.button2.empty());
    Tap(Button(c.press));
    Step();
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(Box(), nullptr);
    Step();  // the closed box is destroyed at the end of its frame
  }
}

TEST_F(MessageBoxTest, AnAnswerMayOpenTheNextBox) {
  auto second = std::make_shared<MsgErrorArg>();
  second->title = "Second";
  auto first = std::make_shared<MsgErrorArg>();
  // The second box opens while the first is still answering, and both live at the same path, so
  // closing the first must not take the second with it.
  first->callback = [second](bool) { WinMsgError::OpenInstance(second); };
  WinMsgError::OpenInstance(first);
  Step();
  Tap(Button("ButtonSure"));
  Step();
  ASSERT_NE(Box(), nullptr);
  EXPECT_EQ(Box()->bindings->textTitle()->text, "Second");
  EXPECT_TRUE(Box()->IsOpen());
}

class WaitWindowTest : public LauncherWindowTest {
 protected:
  WinWait* Wait() { return Window<WinWait>(WinWait::kPath); }
  bool SpinnerShown() { return Wait()->bindings->rtContent()->sceneObject().activeInTree(); }
};

TEST_F(WaitWindowTest, TheSpinnerShowsAfterTheDelay) {
  WinWait::OpenInstance(1.0f);
  ASSERT_NE(Wait(), nullptr);
  EXPECT_TRUE(Wait()->IsOpen());
  EXPECT_FALSE(SpinnerShown());
  // Frames of 0.125 s: after seven, 0.875 s have passed and the spinner is hidden; after nine,
  // 1.125 s have passed and it shows. The frame at exactly one second is left unchecked.
  StepFrames(7);
  EXPECT_FALSE(SpinnerShown());
  StepFrames(2);
  EXPECT_TRUE(SpinnerShown());
  WinWait::DestroyInstance();
  Step();
  EXPECT_EQ(Wait(), nullptr);

  WinWait::OpenInstance(0.0f);
  EXPECT_TRUE(SpinnerShown());
  WinWait::DestroyInstance();
  Step();
  // A negative delay keeps the spinner hidden; 40 frames are five seconds.
  WinWait::OpenInstance(-1.0f);
  StepFrames(40);
  EXPECT_FALSE(SpinnerShown());
}

TEST_F(WaitWindowTest, TheCircleTurnsOnceASecondOfRealTime) {
  WinWait::OpenInstance(0.0f);
  engine::Time::set_timeScale(0.0f);
  // At 90 degrees for a frame of 0.25 s, the circle is turned to the stored angle before that is
  // advanced: it stands at 0, 90 and 180 in the three frames, while the stored angle is already at
  // 270.
  StepFrames(3, 0.25f);  // the first frame's turn starts from 0
  float angle = Wait()->bindings->imageCircle()->transform().localEulerDegrees().z;
  EXPECT_NEAR(angle, 180.0f, 1e-3f);
  EXPECT_NEAR(Wait()->angle, 270.0f, 1e-3f);
}

class LauncherQueueTest : public LauncherWindowTest {
 protected:
  LauncherQueueTest() {
    for (const char* name : {"WinA", "WinB", "WinC"}) {
      Add(std::string("Assets/UI/") + name + ".tmpl", WindowTemplate(name));
    }
    Build();
  }
  // A fatal assertion cannot stand in a constructor, so the manifest of the bundles built there is
  // loaded here, before a test asks for a window.
  void SetUp() override {
    LauncherWindowTest::SetUp();
    ASSERT_TRUE(LoadManifestNow());
  }
  WinLauncher* Launcher() { return Window<WinLauncher>(WinLauncher::kPath); }
  bool SpinnerShown() { return Launcher()->bindings->rtContent()->sceneObject().activeInTree(); }
};

TEST_F(LauncherQueueTest, RequestsCreateTheirWindowsInOrderEachWithItsOwnArgument) {
  std::vector<std::string> created;
  auto note = [&created](ViewWindow* window) { created.push_back(window != nullptr ? window->name() : "none"); };
  WinLauncher::OpenInstance(note, "Assets/UI/WinA.tmpl", std::make_shared<NoteArg>("a"));
  // No template of this name was built, so the callback gets null, noted as "none", and the queue
  // goes on with the next request.
  WinLauncher::OpenInstance(note, "Assets/UI/WinMissing.tmpl", std::make_shared<NoteArg>("lost"));
  WinLauncher::OpenInstance(note, "Assets/UI/WinB.tmpl", std::make_shared<NoteArg>("b"));
  // This request has no callback, which is why WinC is absent from created and still appears among
  // the opened windows.
  WinLauncher::OpenInstance("Assets/UI/WinC.tmpl", std::make_shared<NoteArg>("c"));
  StepUntil([&] { return Launcher()->works.Count() == 0; });
  EXPECT_THAT(created, ElementsAre("WinA", "none", "WinB"));
  std::vector<std::string> opened;
  for (const std::string& entry : Journal()) {
    if (entry.rfind("OnOpen", 0) == 0) opened.push_back(entry);
  }
  EXPECT_THAT(opened, ElementsAre("OnOpen (a) WinA", "OnOpen (b) WinB", "OnOpen (c) WinC"));
  EXPECT_TRUE(Launcher()->IsOpen());
  EXPECT_FALSE(SpinnerShown());
}

TEST_F(LauncherQueueTest, TheSpinnerShowsWhenACreationTakesLongerThanHalfASecond) {
  std::optional<ThreadPoolGate> gate(std::in_place);  // the bundle's open stays pending
  WinLauncher::OpenInstance("Assets/UI/WinA.tmpl", nullptr);
  EXPECT_FALSE(SpinnerShown());
  StepFrames(4);
  // Four frames are 0.5 s exactly, which does not yet count as longer; the fifth brings 0.625 s.
  EXPECT_FALSE(SpinnerShown());
  Step();  // past half a second
  ASSERT_EQ(Launcher()->works.Count(), 1);
  EXPECT_TRUE(SpinnerShown());
  // Destroying the gate lets the thread pool go on; the optional makes that possible before the
  // end of the scope.
  gate.reset();
  StepUntil([&] { return Launcher()->works.Count() == 0; });
  EXPECT_FALSE(SpinnerShown());
}

TEST_F(LauncherQueueTest, ACreationThatCompletesAfterTheLauncherClosedIsIgnored) {
  std::vector<std::string> created;
  auto note = [&created](ViewWindow* window) { created.push_back(window != nullptr ? window->name() : "none"); };
  std::optional<ThreadPoolGate> gate(std::in_place);
  WinLauncher::OpenInstance(note, "Assets/UI/WinA.tmpl", std::make_shared<NoteArg>("a"));
  StepFrames(2);
  Launcher()->Close();
  gate.reset();
  // The window manager finishes the window although the launcher has closed. It stays unopened and
  // the callback is not run; two more frames give a late one the chance to show.
  StepUntil([&] { return Windows().GetWindow("Assets/UI/WinA.tmpl") != nullptr; });
  StepFrames(2);
  EXPECT_THAT(created, ::testing::IsEmpty());
  EXPECT_FALSE(Windows().GetWindow("Assets/UI/WinA.tmpl")->IsOpen());
  EXPECT_EQ(Launcher(), nullptr);
}

class UpgradeWindowTest : public LauncherWindowTest {
 protected:
  UpgradeWindowTest() {
    // A server that is not there: the download cannot read the server's index.
    AddResource("Core/MgrUpgrade", "object \"MgrUpgrade\" { component MgrUpgrade { cdn: \"http://127.0.0.1:9\" } }");
  }
  WinUpgrade* Upgrade() { return Window<WinUpgrade>(WinUpgrade::kPath); }
};

TEST_F(UpgradeWindowTest, TheBackgroundCoversTheScreenKeepingItsProportions) {
  struct Case {
    int screenWidth, screenHeight;
    float pictureWidth, pictureHeight;
    float width, height;
  };
  // The picture is scaled by the larger of the two ratios of screen to picture. In the first case
  // they are 1080/1920 = 0.5625 and 1920/1080 = 1.7778, so the width becomes 1920 * 1.7778 =
  // 3413.33 and runs past the screen's sides; the square case scales by 2.
  const Case cases[] = {
      {1080, 1920, 1920, 1080, 3413.3333f, 1920},  // a tall screen: the height decides
      {1920, 1080, 1080, 1920, 1920, 3413.3333f},  // a wide screen: the width
      {1000, 1000, 500, 500, 1000, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.screenWidth) + " x " + std::to_string(c.screenHeight));
    engine::Screen::set_size(c.screenWidth, c.screenHeight);
    Step();  // the screen canvas takes the new size
    WinUpgrade::OpenInstance(nullptr);
    ASSERT_NE(Upgrade(), nullptr);
    engine::Image* background = Upgrade()->bindings->imageBackground();
    // The sprite's rectangle gives the picture's size. It is set after the window has opened, so
    // FitBackground has to be called afterwards for the size to take effect.
    background->sprite.rect = {0, 0, c.pictureWidth, c.pictureHeight};
    Upgrade()->FitBackground();
    engine::Rect rect = background->rectTransform()->rect();
    EXPECT_NEAR(rect.width, c.width, 0.01f);
    EXPECT_NEAR(rect.height, c.height, 0.01f);
    Windows().DestroyWindow(WinUpgrade::kPath);
    Step();
  }
}

TEST_F(UpgradeWindowTest, AnUnreadableServerIndexLeavesTheWindowAtZero) {
  LogCapture log;
  bool done = false;
  WinUpgrade::OpenInstance([&done] { done = true; });
  StepUntil([&] { return log.Contains("Could not download url"); });
  // The error is logged first; twenty more frames give a late callback or progress text time to
  // appear.
  StepFrames(20);
  EXPECT_FALSE(done);
  EXPECT_EQ(Upgrade()->bindings->textTip()->text, "");
  EXPECT_EQ(Upgrade()->bindings->textProgressValue()->text, "0%");
}

}  // namespace
}  // namespace brio::test
