/*
 * Turns a local path into a file address, escaping byte by byte, so a multi-byte character becomes
 * several escapes.
 */
#include <brio/engine/http/file_url.h>

#include <filesystem>

namespace brio::engine {

std::string FileUrl(const std::string& path) {
  if (path.find("://") != std::string::npos) return path;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  // Unsigned, because a negative char would index outside kHex.
  for (unsigned char c : std::filesystem::absolute(path).generic_string()) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
                 c == '.' || c == '_' || c == '~';
    if (plain) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      // High four bits first: a space, 0x20, gives "%20".
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

}  // namespace brio::engine
