#pragma once
// The parts of a WebSocket address that a connection needs:
// "ws://host:port/path?query" or "wss://..." (the scheme in any case; the
// port defaults to 80 and 443; the path to "/"; an IPv6 host stands in
// brackets, "ws://[::1]:9000").
#include <optional>
#include <string>
#include <string_view>

namespace brio::engine {

struct WebSocketUrl {
  bool secure = false;
  std::string host;    // without brackets
  std::string port;    // decimal
  std::string target;  // path and query, starting with "/"

  // The Host header's value: host, and the port when it is not the scheme's default.
  std::string HostHeader() const;
};

// Null when `url` is not a ws:// or wss:// address with a host and a port
// between 1 and 65535; `why` then says what is wrong.
std::optional<WebSocketUrl> ParseWebSocketUrl(std::string_view url, std::string* why = nullptr);

}  // namespace brio::engine
