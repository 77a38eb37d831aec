/*
 * Walks a byte buffer line by line and turns key and text lines into a map. The cursor and the
 * line counter advance together in Pass, so a reported number fits the bytes already consumed.
 * NextLine finds a line and gives out a view into the buffer; ReadLine returns a repaired copy of
 * it, while ReadDictionary drops lines with bad bytes. Both share the one cursor, so
 * ReadDictionary starts where earlier reads stopped and leaves the reader at the end.
 */
#include <brio/ui/byte_reader.h>

#include <utf8proc.h>

#include <brio/core/log.h>
#include <brio/engine/utf8.h>

namespace brio {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Copies the good run before each bad byte, puts one replacement character in place of that byte
// and goes on behind it: 'a', 0xFF, 'b' becomes 'a', U+FFFD, 'b'. Each round drops at least one
// byte, so the loop ends.
std::string Repaired(std::string_view bytes) {
  std::string text;
  while (!bytes.empty()) {
    std::optional<std::size_t> bad = engine::FindInvalidUtf8(bytes);
    if (!bad) {
      text += bytes;
      break;
    }
    text += bytes.substr(0, *bad);
    engine::AppendUtf8(text, kReplacement);
    bytes.remove_prefix(*bad + 1);
  }
  return text;
}

bool IsSpace(utf8proc_int32_t c) {
  // Unicode files these control characters under category Cc, so the category test below would
  // miss them.
  if (c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == 0x85) return true;
  const utf8proc_category_t category = utf8proc_category(c);
  return category == UTF8PROC_CATEGORY_ZS || category == UTF8PROC_CATEGORY_ZL || category == UTF8PROC_CATEGORY_ZP;
}

// Without the white space (Unicode's, not only ASCII's) at either end; `text` is UTF-8.
std::string_view Trimmed(std::string_view text) {
  auto bytes = [](std::string_view s) { return reinterpret_cast<const utf8proc_uint8_t*>(s.data()); };
  while (!text.empty()) {
    utf8proc_int32_t c = 0;
    auto length = utf8proc_iterate(bytes(text), static_cast<utf8proc_ssize_t>(text.size()), &c);
    if (length <= 0 || !IsSpace(c)) break;
    text.remove_prefix(static_cast<std::size_t>(length));
  }
  while (!text.empty()) {
    // Step back over continuation bytes (10xxxxxx) to the start of the last character. For U+3000,
    // stored as E3 80 80, start goes from the last byte to the E3 and all three bytes are removed
    // together.
    std::size_t start = text.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    utf8proc_int32_t c = 0;
    auto length = utf8proc_iterate(bytes(text.substr(start)), static_cast<utf8proc_ssize_t>(text.size() - start), &c);
    if (length <= 0 || !IsSpace(c)) break;
    text.remove_suffix(text.size() - start);
  }
  return text;
}

std::string WithLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end or before another character stays as it is. The output can't be
    // longer than the input, so the reserve above is enough.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

// The caller must keep count within the buffer, as the bytes are read unchecked. NextLine stops
// behind the CR of a CR LF, so the LF is counted by the following call.
void ByteReader::Pass(std::size_t count) {
  // A line ends at CR, LF or CR LF: count a CR only when no LF follows.
  for (std::size_t end = mOffset + count; mOffset < end; ++mOffset) {
    const uint8_t b = mBuffer[mOffset];
    if (b == '\n' || (b == '\r' && (mOffset + 1 >= mBuffer.size() || mBuffer[mOffset + 1] != '\n'))) ++line_;
  }
}

std::optional<std::string_view> ByteReader::NextLine(bool skipEmptyLines, int32_t* number) {
  if (skipEmptyLines) {
    // Space is 32 and is not skipped, so a line of spaces alone still comes back as a line.
    std::size_t skip = 0;
    while (mOffset + skip < mBuffer.size() && mBuffer[mOffset + skip] < 32) ++skip;
    Pass(skip);
  }
  if (mOffset >= mBuffer.size()) return std::nullopt;
  // Taken after the skip and before the line is passed, so it is the number of the line returned.
  if (number != nullptr) *number = line_;
  std::size_t end = mOffset;
  while (end < mBuffer.size() && mBuffer[end] != '\r' && mBuffer[end] != '\n') ++end;
  // Points into mBuffer without copying; a caller that keeps the line longer than the reader must
  // copy it.
  std::string_view line(reinterpret_cast<const char*>(mBuffer.data()) + mOffset, end - mOffset);
  Pass(end - mOffset + (end < mBuffer.size() ? 1 : 0));
  return line;
}

std::optional<std::string> ByteReader::ReadLine(bool skipEmptyLines) {
  std::optional<std::string_view> line = NextLine(skipEmptyLines, nullptr);
  if (!line) return std::nullopt;
  return Repaired(*line);
}

ByteReader::Dictionary ByteReader::ReadDictionary(std::string_view table) {
  Dictionary dictionary;
  while (canRead()) {
    int32_t number = 0;
    std::optional<std::string_view> bytes = NextLine(true, &number);
    // Reached when only control characters were left, such as the final line break.
    if (!bytes) break;
    std::string_view line = *bytes;
    if (line.starts_with("//")) continue;
    auto skip = [&](const char* why) {
      Log::Warn("Language table", table, "line", number, why + std::string(", skipped"));
    };
    if (!engine::IsValidUtf8(line)) {
      skip("is not UTF-8");
      continue;
    }
    const std::size_t equals = line.find('=');
    std::string_view key = equals == std::string_view::npos ? std::string_view() : Trimmed(line.substr(0, equals));
    std::string_view text = equals == std::string_view::npos ? std::string_view() : Trimmed(line.substr(equals + 1));
    if (key.empty() || text.empty()) {
      skip("has no key and text around '='");
      continue;
    }
    // Breaks are put in after trimming, so a backslash and 'n' at the end of the text survive as a
    // line break.
    dictionary.insert_or_assign(std::string(key), WithLineBreaks(text));
  }
  return dictionary;
}

}  // namespace brio
