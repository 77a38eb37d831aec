#pragma once
// TelegramSDK: what the game asks of the browser page when it runs as a
// messenger's mini-app: the safe areas, the platform's name, haptic
// feedback.
//
// The safe areas are read once per process, on first use, and kept
// (getedSafearea / safeArea, getedContentSafearea / contentSafeArea): later
// changes on the page are not seen. An empty answer gives four zero
// insets; an answer that is not the JSON of a TelegramSafeArea is logged
// and gives four zeros as well.
//
// Builds without a browser page (engine/host/browser_page.h) answer
// locally: both safe areas "", the platform "unknow", and Vibrate does
// nothing. Main thread only.
#include <cstdint>
#include <string>

#include <brio/net/telegram_safe_area.h>

namespace brio {

class TelegramSDK {
 public:
  static TelegramSafeArea GetSafeArea();
  static TelegramSafeArea GetContentSafeArea();
  static std::string GetPlatform();
  static void Vibrate(int32_t e);

  static bool getedSafearea;
  static TelegramSafeArea safeArea;
  static bool getedContentSafearea;
  static TelegramSafeArea contentSafeArea;

 private:
  // The page's functions, or their local versions without a page.
  static std::string getSafeAreaInset();
  static std::string getContentSafeAreaInset();
  static std::string getPlatform();
  static void vibrate(int32_t e);
};

}  // namespace brio
