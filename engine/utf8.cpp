/*
 * Walks the text one code point at a time: the lead byte gives the length, the continuation bytes
 * add six bits each, and the decoded value is checked last.
 */
#include "engine/utf8.h"

#include <cstdint>

namespace brio::engine {

bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    auto byte = static_cast<uint8_t>(text[i]);
    if (byte < 0x80) {
      ++i;
      continue;
    }
    size_t length;
    uint32_t point;
    if ((byte & 0xE0) == 0xC0) {
      length = 2, point = byte & 0x1F;
    } else if ((byte & 0xF0) == 0xE0) {
      length = 3, point = byte & 0x0F;
    } else if ((byte & 0xF8) == 0xF0) {
      length = 4, point = byte & 0x07;
    } else {
      return false;
    }
    // Catches a sequence cut off by the end of the text before the loop reads past it.
    if (i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      auto next = static_cast<uint8_t>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      point = (point << 6) | (next & 0x3F);
    }
    static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // The bytes C0 AF decode to 0x2F, below the two-byte minimum of 0x80, so they are refused as
    // over-long.
    if (point < kSmallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

}  // namespace brio::engine
