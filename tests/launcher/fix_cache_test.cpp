// The cache-repair window on a booted demo: its box repairs a damaged cache
// for real and says it succeeded only when it did.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <brio/engine/transform.h>
#include <brio/engine/ui/input.h>
#include <brio/engine/ui/rect_transform.h>
#include <brio/launcher/win_fix_cache.h>
#include <brio/launcher/win_msg_error.h>
#include <brio/ui/sys_window.h>
#include "launcher/boot_fixture.h"

namespace brio::test {
namespace {

namespace fs = std::filesystem;

// Corners 0 and 2 lie opposite each other, so the mean of the two is the centre. The tap is
// handled in a later frame, so callers step afterwards.
void TapCentre(engine::SceneObject& object) {
  auto corners = object.Find<engine::RectTransform>()->GetWorldCorners();
  engine::Input::Tap(0, {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f});
}

// Null when the window does not exist, is of another type or is closed. The box is looked up anew
// at each call, because it can go away between frames.
WinMsgError* Box() {
  auto* box = dynamic_cast<WinMsgError*>(SysWindow::Instance()->GetWindow(WinMsgError::kPath));
  return box != nullptr && box->IsOpen() ? box : nullptr;
}

// Empty when no box is open, so that a wait can compare titles without a check for null.
std::string BoxTitle() { return Box() != nullptr ? Box()->bindings->textTitle()->text : ""; }

class FixCacheTest : public BootTest {
 protected:
  // Boots the demo, then flips a byte of its largest cached bundle.
  fs::path BootAndDamage() {
    Boot();
    EXPECT_TRUE(StepUntilState(BootState::HandedOver));
    fs::path largest;
    for (const auto& entry : fs::directory_iterator(temp.path() / "persistent/AB")) {
      if (entry.path().extension() == ".ab" && (largest.empty() || entry.file_size() > fs::file_size(largest))) {
        largest = entry.path();
      }
    }
    std::string bytes = ReadFile(largest);
    // XOR with a value other than zero is sure to change the byte and keeps the file's length, so
    // a look at the size alone would miss the damage.
    bytes[bytes.size() / 2] ^= 0x5a;
    WriteFile(largest, bytes);
    return largest;
  }
  // Taps the window's button, then the first box's first button.
  void AskForRepair() {
    // An ASSERT that fails in here ends just this helper, not the test that called it.
    WinFixCache::OpenInstance();
    Step();
    auto* window = dynamic_cast<WinFixCache*>(SysWindow::Instance()->GetWindow(WinFixCache::kPath));
    ASSERT_NE(window, nullptr);
    TapCentre(window->bindings->buttonCleanCache()->sceneObject());
    // The box waits for the window manager's queue (the demo's own window may still be coming).
    ASSERT_TRUE(StepUntil([] { return BoxTitle() == "修复游戏"; }));
    EXPECT_EQ(Box()->bindings->textContent()->text, "点击修复按钮尝试修复游戏");
    EXPECT_EQ(Box()->bindings->textSure()->text, "修复");
    EXPECT_EQ(Box()->bindings->textCancel()->text, "取消");
    Step();
    TapCentre(Box()->bindings->buttonSure()->sceneObject());
  }
};

TEST_F(FixCacheTest, TheRepairBoxRepairsTheCacheAndSaysSoOnlyWhenItDid) {
  struct Case {
    const char* what;
    bool serverUp;
    const char* title;
    const char* content;
  };
  const Case cases[] = {
      {"the server answers", true, "修复成功", "修复成功!\n重启游戏即可完成修复"},
      {"the server is away", false, "修复失败", "修复失败!\n请检查网络后重试"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    // The server is up for the boot in both cases and goes away just before the repair is asked
    // for, so that the repair, not the boot, meets the missing server.
    if (!server.running()) server.Restart();
    fs::path damaged = BootAndDamage();
    // The deployed bundle of the same name is the reference: the cached file must equal it after a
    // repair and still differ from it when the server was away.
    const std::string served = ReadFile(deployOut / "Server/StreamingAssets/AB" / damaged.filename());
    if (!c.serverUp) server.Stop();
    AskForRepair();
    ASSERT_TRUE(StepUntil([&] { return BoxTitle() == c.title; }));
    EXPECT_EQ(Box()->bindings->textContent()->text, c.content);
    EXPECT_FALSE(Box()->bindings->buttonCancel()->sceneObject().activeInTree());
    EXPECT_EQ(ReadFile(damaged) == served, c.serverUp);
    EXPECT_TRUE(log.Contains("Cache repair: "));
  }
}

TEST_F(FixCacheTest, CancelTouchesNothing) {
  fs::path damaged = BootAndDamage();
  const std::string before = ReadFile(damaged);
  WinFixCache::OpenInstance();
  Step();
  auto* window = dynamic_cast<WinFixCache*>(SysWindow::Instance()->GetWindow(WinFixCache::kPath));
  TapCentre(window->bindings->buttonCleanCache()->sceneObject());
  ASSERT_TRUE(StepUntil([] { return Box() != nullptr; }));
  Step();
  TapCentre(Box()->bindings->buttonCancel()->sceneObject());
  // Forty frames leave time for a result box or a log line to appear before their absence is
  // checked.
  StepFrames(40);
  EXPECT_EQ(Box(), nullptr);
  EXPECT_EQ(ReadFile(damaged), before);
  EXPECT_FALSE(log.Contains("Cache repair: "));
}

}  // namespace
}  // namespace brio::test
