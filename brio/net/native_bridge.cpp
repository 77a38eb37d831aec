/*
 * Takes texts sent by the native host and routes them: an answer to the callback stored under its
 * handle, a notification to SysNotify. Both functions parse through ParseObject and then apply
 * their own test to "handle", since it is a number in one case and a name in the other.
 */
#include <brio/net/native_bridge.h>

#include <any>
#include <exception>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include <brio/core/sys_notify.h>
#include <brio/engine/log.h>

namespace brio::detail {
namespace {

void Drop(std::string_view bridge, std::string_view what, std::string_view why) {
  engine::EngineLog::Write(engine::LogType::Warning,
                           std::string(bridge) + " dropped a host " + std::string(what) + ": " + std::string(why));
}

// The text as a JSON object; none (logged) when it is not one.
std::optional<nlohmann::json> ParseObject(const std::string& content, std::string_view bridge, std::string_view what) {
  nlohmann::json parsed;
  try {
    parsed = nlohmann::json::parse(content);
  } catch (const std::exception& error) {
    engine::EngineLog::Write(engine::LogType::Exception,
                             std::string(bridge) + " could not read a host " + std::string(what) + ": " + error.what());
    return std::nullopt;
  }
  // Valid JSON need not be an object: 5 or [1] parses without error and is dropped here.
  if (!parsed.is_object()) {
    Drop(bridge, what, "it is not a JSON object");
    return std::nullopt;
  }
  return parsed;
}

}  // namespace

void DeliverBridgeAnswer(std::unordered_map<int64_t, BridgeCallback>& handle2cb, const std::string& content,
                         std::string_view bridge) {
  std::optional<nlohmann::json> answer = ParseObject(content, bridge, "answer");
  if (!answer) return;
  auto member = answer->find("handle");
  if (member == answer->end()) return Drop(bridge, "answer", "it has no \"handle\"");
  // The parser keeps non-negative integers as unsigned, so values above the int64_t maximum must
  // be refused before the conversion below. 10000 passes; 10000.5 and 9223372036854775808 do not.
  bool usable = member->is_number_integer() &&
                !(member->is_number_unsigned() &&
                  member->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()));
  if (!usable) return Drop(bridge, "answer", "its \"handle\" is not a 64-bit integer");
  auto waiting = handle2cb.find(member->get<int64_t>());
  if (waiting == handle2cb.end()) return;  // answered already, or never asked
  // Taken out of the map before it runs, because the callback may make a new call, and that
  // insertion can invalidate `waiting`.
  BridgeCallback callback = std::move(waiting->second);
  handle2cb.erase(waiting);
  try {
    callback(content);
  } catch (...) {
    engine::EngineLog::CurrentException();
  }
}

void PostBridgeNotification(const std::string& content, std::string_view bridge) {
  std::optional<nlohmann::json> notification = ParseObject(content, bridge, "notification");
  if (!notification) return;
  auto member = notification->find("handle");
  if (member == notification->end()) return Drop(bridge, "notification", "it has no \"handle\"");
  // The type is tested first, as get_ref throws when the value is not a string.
  if (!member->is_string() || member->get_ref<const std::string&>().empty()) {
    return Drop(bridge, "notification", "its \"handle\" is not a message name");
  }
  SysNotify::Instance()->Notify(SysNotify::NotifyIdSystem, member->get<std::string>(), std::any(content));
}

}  // namespace brio::detail
