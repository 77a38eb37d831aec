/*
 * Writes text as hex or as a hash, and changes the case of a text's first code point. The two case
 * methods share MapFirst and differ just in the utf8proc mapping they pass.
 */
#include <brio/core/string_extension.h>

#include <utf8proc.h>

#include <cstdint>

#include <fmt/format.h>

#include <brio/core/digest.h>

namespace brio {
namespace {

std::string MapFirst(std::string_view s, utf8proc_int32_t (*map)(utf8proc_int32_t)) {
  if (s.empty()) return "";
  utf8proc_int32_t first = 0;
  auto length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data()),
                                 static_cast<utf8proc_ssize_t>(s.size()), &first);
  // utf8proc_iterate returns a negative code for invalid UTF-8.
  if (length <= 0) return std::string(s);
  utf8proc_uint8_t encoded[4];
  auto encodedLength = utf8proc_encode_char(map(first), encoded);
  // The mapped character may take a different number of bytes, so the text is rebuilt: `length`
  // skips the old bytes, `encodedLength` counts the new.
  std::string result(reinterpret_cast<const char*>(encoded), static_cast<size_t>(encodedLength));
  result.append(s.substr(static_cast<size_t>(length)));
  return result;
}

}  // namespace

std::string StringExtension::ComputeHex(std::string_view s) {
  std::string hex;
  // Without the cast, bytes from 0x80 up would be negative where char is signed.
  for (char c : s) hex += fmt::format("{:x}", static_cast<uint8_t>(c));
  return hex;
}

std::string StringExtension::ComputeHash(std::string_view s, std::string_view format) {
  return FormatBytes(Md5(s), format);
}

std::string StringExtension::LowerFirst(std::string_view s) { return MapFirst(s, utf8proc_tolower); }

std::string StringExtension::UpperFirst(std::string_view s) { return MapFirst(s, utf8proc_toupper); }

}  // namespace brio
