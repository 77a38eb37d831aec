/*
 * Hands bridge calls to the installed native host and logs a standard exception instead of passing
 * it on.
 */
#include <brio/net/java_bridge.h>

#include <exception>

#include <brio/core/log.h>
#include <brio/engine/host/native_host.h>

namespace brio {
namespace {

const auto reflectJavaBridge = JavaBridge::DescribeBridge("JavaBridge");

}  // namespace

void JavaBridge::PassToHost(const std::string& func, int64_t handle, const std::string& json) {
  try {
    engine::NativeHost* host = engine::CurrentNativeHost();
    // Thrown so that a missing host takes the same log path as a failing one.
    if (host == nullptr) throw Error("no native host is installed");
    host->call(func, handle, json);
  } catch (const std::exception& error) {
    Log::Info("call java error:", error.what());
  }
}

}  // namespace brio
