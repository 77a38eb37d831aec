/*
 * Owns the installed host through a slot made on first use and never deleted, so process exit does
 * not destroy the host.
 */
#include <brio/engine/host/native_host.h>

namespace brio::engine {
namespace {

std::shared_ptr<NativeHost>& Installed() {
  static auto* host = new std::shared_ptr<NativeHost>();
  return *host;
}

}  // namespace

void InstallNativeHost(std::shared_ptr<NativeHost> host) { Installed() = std::move(host); }

NativeHost* CurrentNativeHost() { return Installed().get(); }

}  // namespace brio::engine
