#pragma once
// The player's own native host: what a phone's host activity does for the
// game, done by the desktop player, so that game code calling the host
// through JavaBridge gets answers. Functions it answers (every answer is a
// JSON object with the call's "handle"):
//   getPlatform              {"handle":h,"platform":"brio-player"}
//   getSafeAreaInset,
//   getContentSafeAreaInset  {"handle":h,"left":0,"top":0,"right":0,"bottom":0}
//   vibrate                  {"handle":h}; the info log gets "haptic feedback"
//                            and the call's argument
// anything else              {"handle":h,"error":"unknown function <func>"}
// Answers arrive, like a real host's, at the start of the next frame.
#include <cstdint>
#include <string>

#include <brio/engine/host/native_host.h>

namespace brio::player {

class PlayerHost : public engine::NativeHost {
 public:
  void call(const std::string& func, int64_t handle, const std::string& json) override;
};

// Installs a PlayerHost as the process's native host.
void InstallPlayerHost();

}  // namespace brio::player
