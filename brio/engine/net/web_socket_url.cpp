/*
 * Takes a WebSocket address apart from front to back and puts the Host header's value together
 * from the parts. ParseWebSocketUrl strips the scheme, cuts what is left at the first /, ? or #,
 * and then splits the piece before the cut into host and port. Refusals go through Fail, which
 * writes the reason only when the caller passed a place for it.
 */
#include <brio/engine/net/web_socket_url.h>

#include <algorithm>
#include <cctype>

namespace brio::engine {
namespace {

bool StartsWithScheme(std::string_view url, std::string_view scheme) {
  if (url.size() < scheme.size()) return false;
  // Only the address is lowered, so `scheme` has to be passed in lower case.
  return std::equal(scheme.begin(), scheme.end(), url.begin(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

std::optional<WebSocketUrl> Fail(std::string* why, std::string reason) {
  if (why != nullptr) *why = std::move(reason);
  return std::nullopt;
}

}  // namespace

std::string WebSocketUrl::HostHeader() const {
  // A host with a colon gets its brackets back, or the colon would read as the start of a port:
  // host ::1 and port 9000 give [::1]:9000.
  std::string name = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  bool defaultPort = port == (secure ? "443" : "80");
  return defaultPort ? name : name + ":" + port;
}

std::optional<WebSocketUrl> ParseWebSocketUrl(std::string_view url, std::string* why) {
  WebSocketUrl parts;
  if (StartsWithScheme(url, "wss://")) {
    parts.secure = true;
    url.remove_prefix(6);
  } else if (StartsWithScheme(url, "ws://")) {
    url.remove_prefix(5);
  } else {
    return Fail(why, "the address does not start with ws:// or wss://");
  }
  size_t pathStart = url.find_first_of("/?#");
  std::string_view authority = url.substr(0, pathStart);
  std::string_view rest = pathStart == std::string_view::npos ? std::string_view() : url.substr(pathStart);
  rest = rest.substr(0, rest.find('#'));  // a fragment never goes on the wire
  // "?a=1" becomes "/?a=1", and an address without a path gets "/".
  parts.target = rest.empty() || rest.front() != '/' ? "/" + std::string(rest) : std::string(rest);
  if (authority.find('@') != std::string_view::npos) return Fail(why, "the address carries user information");

  std::string_view portText;
  if (!authority.empty() && authority.front() == '[') {
    size_t close = authority.find(']');
    if (close == std::string_view::npos) return Fail(why, "the address has an unclosed [ in its host");
    parts.host = std::string(authority.substr(1, close - 1));
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return Fail(why, "the address has text after its host's ]");
      portText = after.substr(1);
      if (portText.empty()) return Fail(why, "the address has an empty port");
    }
  } else {
    size_t colon = authority.rfind(':');
    parts.host = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) {
      portText = authority.substr(colon + 1);
      if (portText.empty()) return Fail(why, "the address has an empty port");
    }
  }
  if (parts.host.empty()) return Fail(why, "the address has no host");
  if (portText.empty()) {
    parts.port = parts.secure ? "443" : "80";
    return parts;
  }
  // Five digits at most, so std::stoi below sees 99999 at the largest and cannot overflow.
  if (portText.size() > 5 || !std::all_of(portText.begin(), portText.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return Fail(why, "the port \"" + std::string(portText) + "\" is not a number");
  }
  int port = std::stoi(std::string(portText));
  if (port < 1 || port > 65535) return Fail(why, "the port " + std::string(portText) + " is out of range");
  // Written anew to drop leading zeros: "0443" becomes "443", which HostHeader then recognises as
  // the default.
  parts.port = std::to_string(port);
  return parts;
}

}  // namespace brio::engine
