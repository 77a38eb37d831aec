#include <brio/core/log_file.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <utility>

#include <fmt/format.h>

namespace brio {
namespace {

constexpr size_t kBufferSize = 64 * 1024;

// rename() that fails instead of replacing an existing file.
bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace flag: check, then rename.
  std::error_code error;
  if (std::filesystem::exists(to, error) || error) return false;
  return std::rename(from.c_str(), to.c_str()) == 0;
}

std::tm ToLocal(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  return local;
}

std::string FormatTimestamp(const std::tm& local) {
  return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900,
                     local.tm_hour, local.tm_min, local.tm_sec);
}

std::string FormatRotationSuffix(const std::tm& local) {
  return fmt::format("_{:04}_{:02}{:02}_{:02}_{:02}_{:02}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                     local.tm_hour, local.tm_min, local.tm_sec);
}

// "[Name]" right-aligned in 10 characters: "     [Log]", "[Exception]".
const std::string& Label(engine::LogType type) {
  static const std::array<std::string, 5> labels = [] {
    std::array<std::string, 5> made;
    for (int i = 0; i < 5; ++i) {
      made[i] = fmt::format("{:>10}", fmt::format("[{}]", engine::LogTypeName(static_cast<engine::LogType>(i))));
    }
    return made;
  }();
  return labels[static_cast<size_t>(type)];
}

bool HasStackTrace(engine::LogType type) {
  return type == engine::LogType::Error || type == engine::LogType::Assert || type == engine::LogType::Exception;
}

}  // namespace

LogFile::LogFile(std::string path, int64_t maxFileSize, WallClock clock)
    : path_(std::move(path)),
      maxFileSize_(maxFileSize),
      clock_(clock ? std::move(clock) : WallClock([] { return std::chrono::system_clock::now(); })) {
  std::lock_guard lock(mutex_);
  Reopen();
}

LogFile::~LogFile() { Close(); }

bool LogFile::isOpen() const {
  std::lock_guard lock(mutex_);
  return file_ != nullptr;
}

void LogFile::Close() {
  std::lock_guard lock(mutex_);
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

void LogFile::Write(std::string_view condition, std::string_view stackTrace, engine::LogType type) {
  std::lock_guard lock(mutex_);
  if (file_ == nullptr) return;
  std::time_t now = std::chrono::system_clock::to_time_t(clock_());
  record_.clear();
  fmt::format_to(std::back_inserter(record_), "{}[{}]{}\n", Label(type), Timestamp(now), condition);
  if (HasStackTrace(type)) {
    record_.append(stackTrace);
    record_ += '\n';
  }
  length_ += static_cast<int64_t>(std::fwrite(record_.data(), 1, record_.size(), file_));
  if (length_ > maxFileSize_ && now != failedRotation_) Rotate(now);
}

void LogFile::Reopen() {
  file_ = std::fopen(path_.c_str(), "ab");
  if (file_ == nullptr) return;
  std::setvbuf(file_, nullptr, _IOFBF, kBufferSize);
  struct stat info {};
  length_ = fstat(fileno(file_), &info) == 0 ? static_cast<int64_t>(info.st_size) : 0;
}

void LogFile::Rotate(std::time_t now) {
  std::fclose(file_);
  file_ = nullptr;
  if (!RenameNoReplace(path_, path_ + FormatRotationSuffix(ToLocal(now)))) failedRotation_ = now;
  Reopen();  // a fresh file, or the full one again when the rename failed
}

const std::string& LogFile::Timestamp(std::time_t now) {
  // Converting to local time costs more than writing the record; one
  // conversion a second is enough.
  if (now != stampSecond_) {
    stamp_ = FormatTimestamp(ToLocal(now));
    stampSecond_ = now;
  }
  return stamp_;
}

}  // namespace brio
