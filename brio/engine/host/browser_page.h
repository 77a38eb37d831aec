#pragma once
// The page functions of a browser host that runs the game as a messenger's
// mini-app: the safe areas as JSON texts ({"left":..,"top":..,"right":..,
// "bottom":..}), the platform's name and haptic feedback. A browser build
// installs the page; other builds have none, and callers then use local
// answers of their own.
#include <cstdint>
#include <memory>
#include <string>

namespace brio::engine {

class BrowserPage {
 public:
  virtual ~BrowserPage() = default;
  virtual std::string getSafeAreaInset() = 0;
  virtual std::string getContentSafeAreaInset() = 0;
  virtual std::string getPlatform() = 0;
  virtual void vibrate(int32_t style) = 0;
};

// The page from now on (null: none). Main thread.
void InstallBrowserPage(std::shared_ptr<BrowserPage> page);
// The installed page, or null. Main thread.
BrowserPage* CurrentBrowserPage();

}  // namespace brio::engine
