#pragma once
// JavaBridge: the bridge to the native host that embeds the game (the host
// activity on a phone; the player on a desktop). Besides the protocol's
// bookkeeping (see NativeBridge), every call goes to the installed native
// host as call(func, handle, json). When there is no host, or it fails to
// take the call, the info log gets "call java error:" and the reason, and
// the callback stays registered (it never fires).
#include <cstdint>
#include <string>

#include <brio/net/native_bridge.h>

namespace brio {

class JavaBridge : public NativeBridge<JavaBridge> {
 protected:
  void PassToHost(const std::string& func, int64_t handle, const std::string& json) override;
};

}  // namespace brio
