// The boot sequence from the start-up object to the game code's entry, on
// the demo content against a real content server on loopback.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <brio/core/string_kit.h>
#include <brio/engine/application.h>
#include <brio/engine/spawn.h>
#include <brio/engine/template.h>
#include <brio/engine/time.h>
#include <brio/engine/transform.h>
#include <brio/engine/ui/input.h>
#include <brio/engine/ui/rect_transform.h>
#include <brio/launcher/mgr_loading.h>
#include <brio/launcher/mgr_upgrade.h>
#include <brio/launcher/win_loading.h>
#include <brio/launcher/win_msg_error.h>
#include <brio/ui/sys_window.h>
#include "launcher/boot_fixture.h"
#include "support/signing_keys.h"

namespace brio::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::Pointwise;

ViewWindow* WindowAt(const char* path) { return SysWindow::Instance()->GetWindow(path); }

bool LoadingWindowOpen() {
  ViewWindow* window = WindowAt(WinLoading::kPath);
  return window != nullptr && window->IsOpen();
}

// Taps a button of the message box; the tap arrives with the next frame.
void TapBoxButton(const std::string& name) {
  ViewWindow* box = WindowAt(WinMsgError::kPath);
  ASSERT_NE(box, nullptr);
  auto corners = box->transform().Find("FramePop/Buttons/" + name)->sceneObject().Find<engine::RectTransform>()->GetWorldCorners();
  engine::Input::Tap(0, {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f});
}

std::string BoxText() {
  auto* box = dynamic_cast<WinMsgError*>(WindowAt(WinMsgError::kPath));
  return box != nullptr && box->IsOpen() ? box->bindings->textContent()->text : "";
}

TEST_F(BootTest, AFreshCacheBootsIntoTheDemoEntryAndTheNextBootDownloadsNothing) {
  Boot();
  ASSERT_TRUE(StepUntilState(BootState::HandedOver));
  EXPECT_THAT(states, ElementsAre(BootState::Checking, BootState::Downloading, BootState::LoadingManifest,
                                  BootState::LoadingHotfix, BootState::CloningEntry, BootState::HandedOver));
  EXPECT_GT(MgrUpgrade::Instance()->count(), 0);
  // The boot never closes the loading window; the entry does, in its first frame.
  EXPECT_TRUE(LoadingWindowOpen());
  const std::string total = StringKit::ToFileSize(MgrUpgrade::Instance()->total());
  EXPECT_EQ(MgrLoading::Instance()->tip(), total + "/" + total);
  EXPECT_EQ(MgrLoading::Instance()->progress(), 1.0f);
  ASSERT_TRUE(StepUntil([] { return WindowAt(WinLoading::kPath) == nullptr; }));
  EXPECT_TRUE(log.Contains("demo game build demo-1 entry running"));
  ASSERT_TRUE(StepUntil([&] { return log.Contains("demo game: opened WinMain"); }));
  for (const std::string& name : Bootstrap::AOTMetaAssemblyNames()) {
    EXPECT_TRUE(log.Contains("Interface image [" + name + "]: Ok")) << name;
  }

  // The check compares with the package's version, which stays behind the
  // server's: the next boot runs the download, which finds nothing to fetch.
  Restart();
  const int64_t requestsBefore = server.requestCount();
  Boot();
  ASSERT_TRUE(StepUntilState(BootState::HandedOver));
  EXPECT_THAT(states, ElementsAre(BootState::Checking, BootState::Downloading, BootState::LoadingManifest,
                                  BootState::LoadingHotfix, BootState::CloningEntry, BootState::HandedOver));
  EXPECT_EQ(MgrUpgrade::Instance()->count(), 0);
  EXPECT_EQ(server.requestCount() - requestsBefore, 2);  // "version.txt" and "files.txt"
  StepFrames(2);
  EXPECT_TRUE(log.Contains("demo game build demo-1 entry running"));
}

TEST_F(BootTest, WithASplashTheStartUpObjectStartsNothing) {
  engine::SceneObject* startUp = engine::Spawn(engine::ParseTemplate(
      "object \"Bootstrap\" { component Bootstrap { splash: asset \"UI/Window/Background\" } }", "startup.tmpl"));
  StepFrames(20);
  EXPECT_EQ(startUp->Find<Bootstrap>()->state(), BootState::Idle);
  EXPECT_TRUE(states.empty());
  EXPECT_EQ(server.requestCount(), 0);
  EXPECT_FALSE(SysWindow::IsValid() && WindowAt(WinLoading::kPath) != nullptr);
}

TEST_F(BootTest, AServerWithANewerMinorVersionAsksForANewPackageAndQuitsWithZero) {
  Deploy({.version = VersionOf(1, 1)});
  Boot();
  ASSERT_TRUE(StepUntilState(BootState::AskingToReinstall));
  Step();  // the box's buttons start listening
  EXPECT_EQ(BoxText(), "A new version has been detected, please download again!");
  auto* box = dynamic_cast<WinMsgError*>(WindowAt(WinMsgError::kPath));
  EXPECT_TRUE(box->bindings->buttonSure()->sceneObject().activeInTree());
  EXPECT_FALSE(box->bindings->buttonCancel()->sceneObject().activeInTree());
  EXPECT_FALSE(engine::Application::quitRequested().has_value());
  TapBoxButton("ButtonSure");
  Step();
  EXPECT_EQ(engine::Application::quitRequested(), 0);
  EXPECT_THAT(states, ElementsAre(BootState::Checking, BootState::AskingToReinstall));
}

TEST_F(BootTest, ACheckThatKeepsFailingRetriesQuietlyOnTheLoadingWindowAndSaysSoInTheLog) {
  server.Stop();
  Boot();
  // Twenty seconds, each frame after the network's answer: the retries come
  // at once, then after 0.25, 0.5, 1, 2, 4 and 8 s.
  brio::test::StepUntil([] { return false; }, 160);
  const auto checks = std::count(states.begin(), states.end(), BootState::Checking);
  EXPECT_GE(checks, 6);
  EXPECT_LE(checks, 8);
  EXPECT_EQ(log.CountContaining("The update check failed"), static_cast<size_t>(checks));
  EXPECT_TRUE(log.Contains("The update check failed; retrying at once"));
  EXPECT_TRUE(log.Contains("The update check failed 6 times in a row; retrying in 4 s"));
  EXPECT_EQ(MgrLoading::Instance()->tip(), "Check udpate...");
  EXPECT_TRUE(LoadingWindowOpen());
  EXPECT_EQ(WindowAt(WinMsgError::kPath), nullptr);
  // Once the server is back the boot goes on by itself.
  server.Restart();
  EXPECT_TRUE(StepUntilState(BootState::HandedOver));
}

class ManifestRetryTest : public BootTest {
 protected:
  void SetUp() override {
    BootTest::SetUp();
    // The server has the package's own build, and the package lost its manifest.
    Deploy({.version = VersionOf(0, 0)});
    manifest = temp.path() / "package-out/StreamingAssets/AB/ABManifest.abmanifest";
    fs::rename(manifest, temp.path() / "manifest.saved");
    Bootstrap::SetStateListener([this](BootState state) {
      states.push_back(state);
      times.push_back(engine::Time::realtimeSinceStartupAsDouble());
    });
  }
  // Seconds from each silent wait to the load that follows it.
  std::vector<double> RetryWaits() const {
    std::vector<double> waits;
    for (size_t i = 0; i + 1 < states.size(); ++i) {
      if (states[i] == BootState::WaitingToRetryManifest) waits.push_back(times[i + 1] - times[i]);
    }
    return waits;
  }
  fs::path manifest;
  std::vector<double> times;
};

TEST_F(ManifestRetryTest, ThreeSilentRetriesOneSecondApartThenTheRetryBoxWhoseButtonsBothRetry) {
  Boot();
  ASSERT_TRUE(StepUntilState(BootState::AskingToRetryManifest));
  using S = BootState;
  EXPECT_THAT(states, ElementsAre(S::Checking, S::LoadingManifest, S::WaitingToRetryManifest, S::LoadingManifest,
                                  S::WaitingToRetryManifest, S::LoadingManifest, S::WaitingToRetryManifest,
                                  S::LoadingManifest, S::AskingToRetryManifest));
  // A timer of one second on frames of kStep: due in exactly eight frames.
  EXPECT_THAT(RetryWaits(), Pointwise(::testing::DoubleNear(1e-9), {1.0, 1.0, 1.0}));
  Step();
  EXPECT_EQ(BoxText(), "Failed to download the manifest file, please click retry!");
  EXPECT_TRUE(LoadingWindowOpen());

  // "Cancel" retries like "OK", and the count starts again.
  states.clear();
  times.clear();
  TapBoxButton("ButtonCancel");
  ASSERT_TRUE(StepUntilState(S::AskingToRetryManifest));
  EXPECT_THAT(states, ElementsAre(S::LoadingManifest, S::WaitingToRetryManifest, S::LoadingManifest,
                                  S::WaitingToRetryManifest, S::LoadingManifest, S::WaitingToRetryManifest,
                                  S::LoadingManifest, S::AskingToRetryManifest));

  // With the manifest back, "OK" goes on; this package ships no code, so
  // every image is missing and the boot stops with the loading window up.
  fs::rename(temp.path() / "manifest.saved", manifest);
  Step();
  TapBoxButton("ButtonSure");
  ASSERT_TRUE(StepUntilState(S::Stopped));
  for (const std::string& name : Bootstrap::AOTMetaAssemblyNames()) {
    EXPECT_TRUE(log.Contains("Dll [" + name + "] not found ")) << name;
  }
  EXPECT_TRUE(log.Contains("ass not found"));
  StepFrames(8);
  EXPECT_TRUE(LoadingWindowOpen());
}

TEST_F(BootTest, RefusedGameCodeStopsTheBootWithTheLoadingWindowShowing) {
  SigningKeys keys;
  struct Case {
    const char* what;
    Deployment deployment;
    std::string moduleFile;  // what the package names
    std::vector<std::string> logged;
  };
  const fs::path foreign = fs::path(BRIO_CODE_MODULE_DIR) / "libbrio_code_module_foreign.so";
  const std::vector<Case> cases = {
      {"signed with another key",
       {.signingKey = keys.strangerKey()},
       "libbrio_demo_game.so",
       {"interface image refused: its signature does not verify with the package's key",
        "Interface image [brio-framework]: BadSignature",
        "code module libbrio_demo_game.so refused: its signature does not verify", "ass not found"}},
      {"built against another framework interface",
       {.modules = {foreign}},
       "libbrio_code_module_foreign.so",
       {"Interface image [brio-framework]: InterfaceMismatch", "Interface image [libc]: Ok",
        "code module libbrio_code_module_foreign.so refused: built against brio-framework",
        "whose interface image was not registered", "ass not found"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    fs::remove_all(temp.path() / "persistent");
    fs::create_directories(temp.path() / "persistent");
    WriteFile(temp.path() / "resources/Core/CodeModule.txt", c.moduleFile + "\n");
    Deploy(c.deployment);
    Boot();
    ASSERT_TRUE(StepUntilState(BootState::Stopped));
    for (const std::string& line : c.logged) EXPECT_TRUE(log.Contains(line)) << line;
    EXPECT_FALSE(Entered(BootState::CloningEntry));
    StepFrames(8);
    EXPECT_TRUE(LoadingWindowOpen());
  }
}

}  // namespace
}  // namespace brio::test
