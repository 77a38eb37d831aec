#pragma once
// NativeBridge<T>: the protocol that JavaBridge, JSBridge and OCBridge share
// with the native host (the application that embeds the game).
//
// A call names a host function, passes one argument as JSON text and may
// register a callback; it takes the handle `gen` (from 10000, one more per
// call, whether or not it registers a callback). The host answers later
// with a JSON object whose "handle" member holds that handle as a number:
// Response removes the registered callback and calls it once with the whole
// answer text; an answer for a handle nobody waits for is ignored. The host
// may also push notifications: Notify posts a message on the bus's channel
// 0 (SysNotify::NotifyIdSystem) named by the notification's "handle" text,
// with the whole notification text as arg1.
//
// The host reaches Response and Notify by the bridge's scene-object name
// ("JavaBridge", "JSBridge", "OCBridge") through the engine's host message
// call, on the main thread, whatever thread it answers on. Host text is
// outside input: a text that is not a JSON object, or has no usable
// "handle" (an integer for answers, a non-empty text for notifications), is
// logged and dropped. A callback that throws is logged; its entry is
// already gone. Callbacks have no time-out and cannot be cancelled.
//
// Each bridge is a service (MonoSingleton) without a template, on a hidden
// object named after its type. Main thread only.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <brio/core/mono_singleton.h>
#include <brio/engine/json.h>
#include <brio/engine/reflect.h>
#include <brio/engine/type_name.h>

namespace brio {

using BridgeCallback = std::function<void(const std::string& answer)>;

namespace detail {
// The answer's callback, removed from `handle2cb` and called.
void DeliverBridgeAnswer(std::unordered_map<int64_t, BridgeCallback>& handle2cb, const std::string& content,
                         std::string_view bridge);
// The notification as a message on channel 0.
void PostBridgeNotification(const std::string& content, std::string_view bridge);
}  // namespace detail

template <class T>
class NativeBridge : public MonoSingleton<T> {
 public:
  // Registers the bridge T under `name` with the two methods the host calls.
  static engine::Reflect<T> DescribeBridge(std::string name) {
    engine::Reflect<T> described(std::move(name));
    described.template Base<engine::Behaviour>().Method("Response", &T::Response).Method("Notify", &T::Notify);
    return described;
  }

  // The calls waiting for an answer, by handle.
  std::unordered_map<int64_t, BridgeCallback> handle2cb;
  // The next handle to give out.
  int64_t gen = 10000;

  // Calls host function `func` with the JSON text of `arg` (its registered
  // fields); `cb`, when given, receives the answer text.
  template <class Arg>
    requires(!std::convertible_to<const Arg&, std::string_view>)
  void Call(std::string func, const Arg& arg, BridgeCallback cb = {}) {
    CallJson(std::move(func), engine::Json::ToJson(arg), std::move(cb));
  }
  // A call without an argument passes "".
  void Call(std::string func, std::nullptr_t, BridgeCallback cb = {}) { CallJson(std::move(func), "", std::move(cb)); }
  // A call whose argument is the JSON text `json` as it stands.
  void CallJson(std::string func, std::string json, BridgeCallback cb = {}) {
    int64_t handle = gen++;
    if (cb) handle2cb[handle] = std::move(cb);
    PassToHost(func, handle, json);
  }

  // Called by the host with an answer.
  void Response(const std::string& content) { detail::DeliverBridgeAnswer(handle2cb, content, engine::TypeName<T>()); }
  // Called by the host with a notification.
  void Notify(const std::string& content) { detail::PostBridgeNotification(content, engine::TypeName<T>()); }

 protected:
  // Hands the call to the host this bridge serves; nothing by default.
  virtual void PassToHost(const std::string& func, int64_t handle, const std::string& json) {
    (void)func;
    (void)handle;
    (void)json;
  }
};

}  // namespace brio
