#pragma once
// Writing build outputs so that an unchanged output is left alone: same
// bytes, same modification time.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brio::build {

// Writes `bytes` unless the file already holds exactly them (creating
// folders as needed); true if it wrote. Writes through a temporary file
// and a rename, so that an interrupted build leaves no half-written file.
bool WriteIfChanged(const std::filesystem::path& file, std::span<const uint8_t> bytes);
bool WriteIfChanged(const std::filesystem::path& file, std::string_view text);

std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& file);

// One line of the file index: name|hash|size.
struct FileIndexEntry {
  std::string name;
  std::string hash;  // MD5, 32 lower-case hex digits
  int64_t size;
};

// The index text with every line ended by CR LF, as servers and packages hold it.
std::string FormatFileIndex(const std::vector<FileIndexEntry>& entries);

}  // namespace brio::build
