#pragma once
// ByteReader: reads a language table, a text file of key and text lines
// (UTF-8), line by line.
//
// Table format:
//   - lines end at a carriage return or a line feed; control characters at
//     the start of a line are skipped, so empty lines vanish;
//   - a line that starts with "//" is a comment;
//   - any other line is a key, '=' and the text. Key and text lose the
//     white space around them; in the text each backslash followed by 'n'
//     becomes a line break, and further '=' belong to it;
//   - a later line with the same key replaces the earlier text.
// Tables are downloaded content: a line without a key or a text around its
// first '=', or one that is not UTF-8, is reported as a warning with the
// table's name and the line's number and skipped.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <brio/engine/content/text_file.h>

namespace brio {

class ByteReader {
 public:
  using Dictionary = std::unordered_map<std::string, std::string>;

  explicit ByteReader(std::vector<uint8_t> bytes) : mBuffer(std::move(bytes)) {}
  explicit ByteReader(const engine::TextFile& asset) : mBuffer(asset.bytes()) {}

  bool canRead() const { return mOffset < mBuffer.size(); }
  // The number of the line that the next read starts in (1 for the first).
  int32_t lineNumber() const { return line_; }

  // The next line, decoded (bytes that are not UTF-8 become U+FFFD); with
  // skipEmptyLines, control characters before it are skipped first. None at
  // the end.
  std::optional<std::string> ReadLine(bool skipEmptyLines = true);
  // Every line of the table by the format above; `table` names it in reports.
  Dictionary ReadDictionary(std::string_view table = "");

 private:
  // The next line's bytes as they are, and the number of the line.
  std::optional<std::string_view> NextLine(bool skipEmptyLines, int32_t* number);
  void Pass(std::size_t count);

  std::vector<uint8_t> mBuffer;
  std::size_t mOffset = 0;
  int32_t line_ = 1;
};

}  // namespace brio
