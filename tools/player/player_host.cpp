/*
 * Answers the game code's native host calls on the desktop: call() builds one JSON object and
 * sends it back as a host message, with no state kept between calls.
 */
#include "player_host.h"

#include <memory>

#include <nlohmann/json.hpp>

#include <brio/engine/host/host_messages.h>
#include <brio/engine/log.h>

namespace brio::player {

void PlayerHost::call(const std::string& func, int64_t handle, const std::string& json) {
  nlohmann::json answer = {{"handle", handle}};
  if (func == "getPlatform") {
    answer["platform"] = "brio-player";
  } else if (func == "getSafeAreaInset" || func == "getContentSafeAreaInset") {
    // A desktop window has no notch and no system bars over the game.
    for (const char* side : {"left", "top", "right", "bottom"}) answer[side] = 0;
  } else if (func == "vibrate") {
    engine::EngineLog::Write(engine::LogType::Log, "haptic feedback " + json);
  } else {
    answer["error"] = "unknown function " + func;
  }
  // Every branch ends up here, so a call gets one answer, unknown functions included, under the
  // handle it came with.
  engine::SendHostMessage("JavaBridge", "Response", answer.dump());
}

void InstallPlayerHost() { engine::InstallNativeHost(std::make_shared<PlayerHost>()); }

}  // namespace brio::player
