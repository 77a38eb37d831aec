/*
 * Swaps new content into cache files: WriteReplacing fills a path from TemporaryPathFor and passes
 * it to ReplaceFile, which renames it over the target. Whichever step fails, the temporary is
 * deleted.
 */
#include <brio/launcher/cache_file.h>

#include <atomic>
#include <filesystem>
#include <system_error>

#include <brio/core/file_kit.h>
#include <brio/core/log.h>

namespace brio::upgrade {

std::string TemporaryPathFor(const std::string& file) {
  // Atomic, so concurrent callers get different numbers; the first call for "a.bin" in a process
  // may give "a.bin.~0.part".
  static std::atomic<int64_t> next{0};
  return file + ".~" + std::to_string(next++) + ".part";
}

bool ReplaceFile(const std::string& temporary, const std::string& file) {
  std::error_code error;
  auto folder = std::filesystem::path(file).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  // Skipped when the folder could not be created, so the message below reports the first error.
  if (!error) std::filesystem::rename(temporary, file, error);
  if (!error) return true;
  Log::Error("Could not replace " + file + ":", error.message());
  FileKit::Delete(temporary);
  return false;
}

bool WriteReplacing(const std::string& file, const std::vector<uint8_t>& bytes) {
  auto temporary = TemporaryPathFor(file);
  if (!FileKit::WriteAllBytes(temporary, bytes)) {
    FileKit::Delete(temporary);
    return false;
  }
  return ReplaceFile(temporary, file);
}

bool WriteReplacing(const std::string& file, const std::string& text) {
  return WriteReplacing(file, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace brio::upgrade
