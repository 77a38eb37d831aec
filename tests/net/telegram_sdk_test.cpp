/*
 * Runs TelegramSDK against a scripted browser page and checks what it returns, keeps and logs. A
 * test installs the page, sets the text it answers with, then calls the SDK, whose static cache
 * outlives a test. The fixture therefore clears that cache before and after each test and takes
 * the page away again.
 */
#include <brio/net/telegram_sdk.h>

#include <gtest/gtest.h>

#include <brio/engine/host/browser_page.h>
#include <brio/testing/log_capture.h>

namespace brio::test {
namespace {

// A browser page that answers what a test tells it to.
class ScriptedPage : public engine::BrowserPage {
 public:
  std::string safeArea;
  std::string contentSafeArea;
  std::vector<int32_t> vibrations;
  std::string getSafeAreaInset() override { return safeArea; }
  std::string getContentSafeAreaInset() override { return contentSafeArea; }
  std::string getPlatform() override { return "ios"; }
  void vibrate(int32_t style) override { vibrations.push_back(style); }
};

class TelegramSDKTest : public ::testing::Test {
 protected:
  // The cache lives for the process; each test starts without it.
  void SetUp() override { Forget(); }
  void TearDown() override {
    engine::InstallBrowserPage(nullptr);
    Forget();
  }
  static void Forget() {
    // The flags must go along with the values: a call made without a page also sets getedSafearea,
    // and its zeros would otherwise answer the next test.
    TelegramSDK::getedSafearea = false;
    TelegramSDK::getedContentSafearea = false;
    TelegramSDK::safeArea = {};
    TelegramSDK::contentSafeArea = {};
  }
};

void ExpectInsets(const TelegramSafeArea& area, float left, float top, float right, float bottom) {
  EXPECT_EQ(area.left, left);
  EXPECT_EQ(area.top, top);
  EXPECT_EQ(area.right, right);
  EXPECT_EQ(area.bottom, bottom);
}

TEST_F(TelegramSDKTest, WithoutABrowserPageTheAnswersAreLocal) {
  ExpectInsets(TelegramSDK::GetSafeArea(), 0, 0, 0, 0);
  ExpectInsets(TelegramSDK::GetContentSafeArea(), 0, 0, 0, 0);
  EXPECT_EQ(TelegramSDK::GetPlatform(), "unknow");
  TelegramSDK::Vibrate(2);
  EXPECT_TRUE(TelegramSDK::getedSafearea);
}

TEST_F(TelegramSDKTest, TheSafeAreasAreReadOnceAndKept) {
  // The test keeps its own pointer, so it can change the answers after the page is installed.
  auto page = std::make_shared<ScriptedPage>();
  engine::InstallBrowserPage(page);
  page->safeArea = R"({"left":1.5,"top":44,"right":0,"bottom":34})";
  // Sides that the page leaves out are expected as 0.
  page->contentSafeArea = R"({"top":56})";
  ExpectInsets(TelegramSDK::GetSafeArea(), 1.5f, 44, 0, 34);
  ExpectInsets(TelegramSDK::GetContentSafeArea(), 0, 56, 0, 0);
  // New answers after the first read must not show: left stays 1.5, not 9.
  page->safeArea = R"({"left":9,"top":9,"right":9,"bottom":9})";
  page->contentSafeArea = "";
  ExpectInsets(TelegramSDK::GetSafeArea(), 1.5f, 44, 0, 34);
  ExpectInsets(TelegramSDK::GetContentSafeArea(), 0, 56, 0, 0);
  EXPECT_EQ(TelegramSDK::GetPlatform(), "ios");
  TelegramSDK::Vibrate(3);
  EXPECT_EQ(page->vibrations, std::vector<int32_t>{3});
}

TEST_F(TelegramSDKTest, AnAnswerThatIsNotASafeAreaIsLoggedAsZeros) {
  auto page = std::make_shared<ScriptedPage>();
  engine::InstallBrowserPage(page);
  LogCapture log;
  page->safeArea = R"({"left":"wide"})";
  page->contentSafeArea = "<html>";
  ExpectInsets(TelegramSDK::GetSafeArea(), 0, 0, 0, 0);
  ExpectInsets(TelegramSDK::GetContentSafeArea(), 0, 0, 0, 0);
  // One message per area, so both areas must be asked for before counting.
  EXPECT_EQ(log.CountContaining("TelegramSDK could not read the page's"), 2u);
}

}  // namespace
}  // namespace brio::test
