/*
 * Holds the one installed page in a slot that is never destroyed; replacing it invalidates earlier
 * raw pointers unless another owner remains.
 */
#include <brio/engine/host/browser_page.h>

namespace brio::engine {
namespace {

std::shared_ptr<BrowserPage>& Installed() {
  static auto* page = new std::shared_ptr<BrowserPage>();
  return *page;
}

}  // namespace

void InstallBrowserPage(std::shared_ptr<BrowserPage> page) { Installed() = std::move(page); }

BrowserPage* CurrentBrowserPage() { return Installed().get(); }

}  // namespace brio::engine
