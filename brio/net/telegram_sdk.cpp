/*
 * Asks whatever browser page is current for insets, platform name and vibration, with fixed
 * fallbacks when there is none. The private lower-case functions look the page up anew at each
 * call and hold no pointer to it. Inset text goes through ReadInsets, and the result stays in a
 * public static beside a flag that says it was asked for.
 */
#include <brio/net/telegram_sdk.h>

#include <exception>

#include <brio/core/log.h>
#include <brio/engine/host/browser_page.h>
#include <brio/engine/json.h>
#include <brio/engine/reflect.h>

namespace brio {
namespace {

// The strings, not the C++ member names, are the keys looked for:
// {"left":0,"top":44,"right":0,"bottom":34} gives top 44 and bottom 34.
const auto reflectTelegramSafeArea = engine::Reflect<TelegramSafeArea>("TelegramSafeArea")
                                         .Field("left", &TelegramSafeArea::left)
                                         .Field("top", &TelegramSafeArea::top)
                                         .Field("right", &TelegramSafeArea::right)
                                         .Field("bottom", &TelegramSafeArea::bottom);

// The page's answer as insets: zeros for "" and, logged, for what is not one.
TelegramSafeArea ReadInsets(const std::string& answer, const char* source) {
  TelegramSafeArea insets;
  if (answer.empty()) return insets;
  try {
    engine::Json::FromJsonOverwrite(answer, insets, source);
  } catch (const std::exception& error) {
    Log::Error("TelegramSDK could not read the page's", source, error.what());
  }
  return insets;
}

}  // namespace

bool TelegramSDK::getedSafearea = false;
TelegramSafeArea TelegramSDK::safeArea;
bool TelegramSDK::getedContentSafearea = false;
TelegramSafeArea TelegramSDK::contentSafeArea;

TelegramSafeArea TelegramSDK::GetSafeArea() {
  if (!getedSafearea) {
    // Set before the read, so an empty or unreadable answer counts too and the page is not asked
    // again. The value alone could not tell, since four zeros can be a real answer.
    getedSafearea = true;
    safeArea = ReadInsets(getSafeAreaInset(), "safe area");
  }
  return safeArea;
}

TelegramSafeArea TelegramSDK::GetContentSafeArea() {
  if (!getedContentSafearea) {
    getedContentSafearea = true;
    contentSafeArea = ReadInsets(getContentSafeAreaInset(), "content safe area");
  }
  return contentSafeArea;
}

// Not cached, unlike the insets: each call asks the page.
std::string TelegramSDK::GetPlatform() { return getPlatform(); }

// The number reaches the page as given, without a range check.
void TelegramSDK::Vibrate(int32_t e) { vibrate(e); }

std::string TelegramSDK::getSafeAreaInset() {
  engine::BrowserPage* page = engine::CurrentBrowserPage();
  return page != nullptr ? page->getSafeAreaInset() : "";
}

std::string TelegramSDK::getContentSafeAreaInset() {
  engine::BrowserPage* page = engine::CurrentBrowserPage();
  return page != nullptr ? page->getContentSafeAreaInset() : "";
}

std::string TelegramSDK::getPlatform() {
  engine::BrowserPage* page = engine::CurrentBrowserPage();
  return page != nullptr ? page->getPlatform() : "unknow";
}

void TelegramSDK::vibrate(int32_t e) {
  if (engine::BrowserPage* page = engine::CurrentBrowserPage()) page->vibrate(e);
}

}  // namespace brio
