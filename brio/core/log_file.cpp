#include <brio/core/log_file.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include <fmt/format.h>

namespace brio {
namespace {

constexpr size_t kBufferSize = 64 * 1024;
// A thread's record buffer, kept between records unless a long one grew it past this.
constexpr size_t kKeptRecordSize = 64 * 1024;

// rename() that fails instead of replacing an existing file.
bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace flag: check, then rename.
  std::error_code error;
  if (std::filesystem::exists(to, error) || error) return false;
  return std::rename(from.c_str(), to.c_str()) == 0;
}

// Records show the time to the second: the kernel's coarse clock (its time
// at the last tick, a few milliseconds behind at most) serves, and reading
// it costs a fraction of a precise reading.
std::time_t CoarseNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return now.tv_sec;
}

std::tm ToLocal(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  return local;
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

// The calling thread's record under construction, and the text of the last
// second it stamped: converting to local time costs more than the rest of
// a record, and once a second is enough.
struct ThreadRecord {
  std::string text;
  std::time_t stampSecond = -1;
  std::string stamp;

  const std::string& Stamp(std::time_t now) {
    if (now != stampSecond) {
      const std::tm local = ToLocal(now);
      stamp = fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", local.tm_mon + 1, local.tm_mday,
                          local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
      stampSecond = now;
    }
    return stamp;
  }
};

ThreadRecord& ThisThreadRecord() {
  thread_local ThreadRecord record;
  return record;
}

// Writes all of `data`, or gives up at the first failure (records are then lost, silently).
void WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    data += written;
    size -= static_cast<size_t>(written);
  }
}

}  // namespace

LogFile::LogFile(std::string path, int64_t maxFileSize, WallClock clock)
    : path_(std::move(path)),
      maxFileSize_(maxFileSize),
      clock_(std::move(clock)),
      buffer_(std::make_unique<char[]>(kBufferSize)) {
  std::lock_guard lock(mutex_);
  Reopen();
}

LogFile::~LogFile() { Close(); }

bool LogFile::isOpen() const {
  std::lock_guard lock(mutex_);
  return fd_ >= 0;
}

void LogFile::Close() {
  std::lock_guard lock(mutex_);
  if (fd_ < 0) return;
  Flush();
  ::close(fd_);
  fd_ = -1;
}

void LogFile::Write(std::string_view condition, std::string_view stackTrace, engine::LogType type) {
  const std::time_t now = clock_ ? std::chrono::system_clock::to_time_t(clock_()) : CoarseNow();
  ThreadRecord& record = ThisThreadRecord();
  std::string& text = record.text;
  text.clear();
  text += Label(type);
  text += '[';
  text += record.Stamp(now);
  text += ']';
  text += condition;
  text += '\n';
  if (HasStackTrace(type)) {
    text += stackTrace;
    text += '\n';
  }
  {
    std::lock_guard lock(mutex_);
    if (fd_ >= 0) {
      Append(text);
      if (length_ > maxFileSize_ && now != failedRotation_) Rotate(now);
    }
  }
  if (text.capacity() > kKeptRecordSize) std::string().swap(text);
}

void LogFile::Append(std::string_view record) {
  length_ += static_cast<int64_t>(record.size());
  if (buffered_ + record.size() > kBufferSize) {
    Flush();
    if (record.size() >= kBufferSize) {
      WriteAll(fd_, record.data(), record.size());
      return;
    }
  }
  std::memcpy(buffer_.get() + buffered_, record.data(), record.size());
  buffered_ += record.size();
}

void LogFile::Flush() {
  WriteAll(fd_, buffer_.get(), buffered_);
  buffered_ = 0;
}

void LogFile::Reopen() {
  fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) return;
  struct stat info {};
  length_ = fstat(fd_, &info) == 0 ? static_cast<int64_t>(info.st_size) : 0;
}

void LogFile::Rotate(std::time_t now) {
  Flush();
  ::close(fd_);
  fd_ = -1;
  if (!RenameNoReplace(path_, path_ + FormatRotationSuffix(ToLocal(now)))) failedRotation_ = now;
  Reopen();  // a fresh file, or the full one again when the rename failed
}

}  // namespace brio
