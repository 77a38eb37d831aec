// FileKit: replacing files through a temporary and a rename.
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <filesystem>
#include <system_error>

#include <brio/core/detail/failure_report.h>
#include <brio/core/detail/file_stream.h>
#include <brio/core/file_kit.h>
#include <brio/core/log.h>

namespace brio {
namespace {

// These two frame the stamp: in process 42 the first name for "a.txt" is "a.txt.~42-0.tmp".
// TemporaryPath builds this form and IsTemporaryPath parses it, so they must change together.
constexpr std::string_view kMark = ".~";
constexpr std::string_view kSuffix = ".tmp";

bool AllDigits(std::string_view text) {
  // Without this, "a.~-.tmp", with nothing on either side of the dash, would pass as a temporary
  // name.
  if (text.empty()) return false;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace

std::string FileKit::TemporaryPath(const std::string& file) {
  // One counter serves all threads; being atomic, it gives concurrent calls for the same file
  // different numbers.
  static std::atomic<int64_t> next{0};
  return file + std::string(kMark) + std::to_string(::getpid()) + "-" + std::to_string(next++) + std::string(kSuffix);
}

bool FileKit::IsTemporaryPath(const std::string& path) {
  std::string_view name(path);
  if (auto slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  if (!name.ends_with(kSuffix)) return false;
  name.remove_suffix(kSuffix.size());
  // The last mark is the one that counts, as the file's own name may contain ".~" too. A mark at
  // position 0 leaves no file name in front of it.
  auto mark = name.rfind(kMark);
  if (mark == std::string_view::npos || mark == 0) return false;
  auto stamp = name.substr(mark + kMark.size());
  auto dash = stamp.find('-');
  return dash != std::string_view::npos && AllDigits(stamp.substr(0, dash)) && AllDigits(stamp.substr(dash + 1));
}

bool FileKit::Replace(const std::string& temporary, const std::string& file) {
  std::error_code error;
  std::filesystem::rename(temporary, file, error);
  // The folder is made only when it is missing: most replacements are of
  // files that exist, and each look at the folder is a system call.
  if (error == std::errc::no_such_file_or_directory && std::filesystem::exists(temporary)) {
    // A missing temporary gives the same error code as a missing folder; the exists test has ruled
    // that out, so one more rename after making the folder is worthwhile.
    error.clear();
    auto folder = std::filesystem::path(file).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    if (!error) std::filesystem::rename(temporary, file, error);
  }
  if (!error) return true;
  Log::Error("Could not replace " + file + ":", error.message());
  // This call overwrites error, so the reason has to be logged before it.
  std::filesystem::remove(temporary, error);
  return false;
}

bool FileKit::WriteReplacing(const std::string& file, std::span<const uint8_t> bytes) {
  // The temporary shares the target's folder, which keeps the later rename within one file system.
  auto temporary = TemporaryPath(file);
  bool written = ReportFailure(false, [&] {
    CreateParentFolder(temporary);
    WriteFileBytes(temporary, bytes);
    return true;
  });
  if (!written) {
    // A write that broke off may have left part of the temporary behind; the target itself has not
    // been touched yet.
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return false;
  }
  return Replace(temporary, file);
}

bool FileKit::WriteReplacing(const std::string& file, const std::string& text) {
  return WriteReplacing(file, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace brio
