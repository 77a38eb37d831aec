/*
 * Reads and writes whole build files, comparing before each write so that a file already holding
 * the right bytes is not touched, and formats the file index.
 */
#include "tools/build/output_files.h"

#include <fstream>
#include <iterator>

#include <brio/core/file_kit.h>
#include <brio/engine/error.h>

namespace brio::build {
namespace fs = std::filesystem;

std::vector<uint8_t> ReadWholeFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw Error(file.string() + ": cannot be read");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteIfChanged(const fs::path& file, std::span<const uint8_t> bytes) {
  std::error_code error;
  // Comparing sizes first avoids reading a file that must differ. With the error_code overloads a
  // missing file leads to a write instead of an exception.
  if (fs::is_regular_file(file, error) && fs::file_size(file, error) == bytes.size()) {
    std::vector<uint8_t> existing = ReadWholeFile(file);
    if (std::equal(existing.begin(), existing.end(), bytes.begin(), bytes.end())) return false;
  }
  if (!FileKit::WriteReplacing(file.string(), bytes)) {
    throw Error(file.string() + ": cannot be written");
  }
  return true;
}

bool WriteIfChanged(const fs::path& file, std::string_view text) {
  return WriteIfChanged(file, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::string FormatFileIndex(const std::vector<FileIndexEntry>& entries) {
  std::string text;
  for (const FileIndexEntry& entry : entries) {
    // The last line gets its CR LF too; no entries give an empty text.
    text += entry.name + "|" + entry.hash + "|" + std::to_string(entry.size) + "\r\n";
  }
  return text;
}

}  // namespace brio::build
