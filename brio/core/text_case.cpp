/*
 * Lower-cases text by decoding, mapping and re-encoding one code point at a time, so the result
 * may differ in byte length.
 */
#include <brio/core/text_case.h>

#include <utf8proc.h>

namespace brio {

std::string ToLowerText(std::string_view text) {
  std::string lower;
  lower.reserve(text.size());
  auto bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  size_t at = 0;
  while (at < text.size()) {
    utf8proc_int32_t point = 0;
    auto length = utf8proc_iterate(bytes + at, static_cast<utf8proc_ssize_t>(text.size() - at), &point);
    if (length <= 0) {
      // Copying just one byte and retrying at the next keeps a bad byte from swallowing valid text
      // after it.
      lower += text[at++];
      continue;
    }
    utf8proc_uint8_t encoded[4];
    auto encodedLength = utf8proc_encode_char(utf8proc_tolower(point), encoded);
    lower.append(reinterpret_cast<const char*>(encoded), static_cast<size_t>(encodedLength));
    at += static_cast<size_t>(length);
  }
  return lower;
}

}  // namespace brio
