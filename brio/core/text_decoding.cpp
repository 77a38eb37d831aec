/*
 * Converts file bytes to UTF-8 by matching the leading mark, cutting it off and handing the rest
 * to the UTF-16 or UTF-32 reader with the byte order. Both readers pass each code point through
 * Append, which guards what gets encoded.
 */
#include <brio/core/text_decoding.h>

#include <algorithm>
#include <initializer_list>

#include <brio/engine/utf8.h>

namespace brio {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Code points that UTF-8 cannot carry become the replacement character.
void Append(std::string& out, char32_t c) {
  engine::AppendUtf8(out, c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? kReplacement : c);
}

std::string FromUtf16(std::span<const uint8_t> bytes, bool bigEndian) {
  std::string out;
  auto unit = [&](size_t i) -> char32_t {
    return bigEndian ? (bytes[i] << 8) | bytes[i + 1] : bytes[i] | (bytes[i + 1] << 8);
  };
  size_t i = 0;
  while (i + 1 < bytes.size()) {
    char32_t first = unit(i);
    i += 2;
    // The second unit is consumed only if it completes the pair; otherwise the next round reads it
    // again as a character of its own.
    if (first >= 0xD800 && first <= 0xDBFF && i + 1 < bytes.size()) {
      char32_t second = unit(i);
      if (second >= 0xDC00 && second <= 0xDFFF) {
        i += 2;
        // For the units D83D DE00: 0x3D << 10 is 0xF400, plus 0x200 and 0x10000 gives U+1F600.
        Append(out, 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00));
        continue;
      }
    }
    Append(out, first);  // a lone surrogate becomes the replacement character
  }
  // An odd byte at the end cannot form a unit and still leaves one replacement character.
  if (i < bytes.size()) Append(out, kReplacement);
  return out;
}

std::string FromUtf32(std::span<const uint8_t> bytes, bool bigEndian) {
  std::string out;
  size_t i = 0;
  for (; i + 3 < bytes.size(); i += 4) {
    char32_t c = bigEndian ? (char32_t(bytes[i]) << 24) | (bytes[i + 1] << 16) | (bytes[i + 2] << 8) | bytes[i + 3]
                           : bytes[i] | (bytes[i + 1] << 8) | (bytes[i + 2] << 16) | (char32_t(bytes[i + 3]) << 24);
    Append(out, c);
  }
  // One to three leftover bytes give a single replacement character.
  if (i < bytes.size()) Append(out, kReplacement);
  return out;
}

bool StartsWith(std::span<const uint8_t> bytes, std::initializer_list<uint8_t> mark) {
  return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
}

}  // namespace

std::string DecodeText(std::span<const uint8_t> bytes) {
  // UTF-32 LE must be tested before UTF-16 LE: its mark begins with the same two bytes.
  if (StartsWith(bytes, {0xFF, 0xFE, 0x00, 0x00})) return FromUtf32(bytes.subspan(4), false);
  if (StartsWith(bytes, {0x00, 0x00, 0xFE, 0xFF})) return FromUtf32(bytes.subspan(4), true);
  if (StartsWith(bytes, {0xFF, 0xFE})) return FromUtf16(bytes.subspan(2), false);
  if (StartsWith(bytes, {0xFE, 0xFF})) return FromUtf16(bytes.subspan(2), true);
  if (StartsWith(bytes, {0xEF, 0xBB, 0xBF})) bytes = bytes.subspan(3);
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace brio
