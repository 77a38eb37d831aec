#pragma once
// The native host: the application that embeds the engine (a phone's host
// activity, a desktop player, a browser page) and offers functions of its
// own to the game.
//
// Calls go out through NativeHost::call on the main thread. The host
// answers later, on whatever thread it likes, with a JSON text carrying the
// call's handle, and it may push notifications at any time; both go through
// SendHostMessage, which hands them to the scene object that serves the host
// protocol ("JavaBridge", "JSBridge" or "OCBridge") on the main thread.
//
//   class MyHost : public NativeHost {
//     void call(const std::string& func, int64_t handle, const std::string& json) override {
//       // ... later, from any thread:
//       SendHostMessage("JavaBridge", "Response", R"({"handle":)" + std::to_string(handle) + "}");
//     }
//   };
//   InstallNativeHost(std::make_shared<MyHost>());
#include <cstdint>
#include <memory>
#include <string>

namespace brio::engine {

class NativeHost {
 public:
  virtual ~NativeHost() = default;
  // Runs host function `func` with the JSON text `json` ("" for none).
  // `handle` names the call in the answer. A failure to reach the function
  // is thrown (a std::exception whose message says why).
  virtual void call(const std::string& func, int64_t handle, const std::string& json) = 0;
};

// The host calls go to from now on (null: none; calls then fail). Main thread.
void InstallNativeHost(std::shared_ptr<NativeHost> host);
// The installed host, or null. Main thread.
NativeHost* CurrentNativeHost();

}  // namespace brio::engine
