#pragma once
// LogFile: the text file into which SysLogger mirrors the engine's log, one
// record per message, rotated when it grows past a size limit.
//
// A record is the level name in brackets right-aligned in 10 characters, the
// local time in brackets, the message and a line feed; Error, Assert and
// Exception records add the stack trace and a line feed:
//
//        [Log][12/18/2024 15:04:05]started
//      [Error][12/18/2024 15:04:05]no such bundle
//   <stack trace>
//
// The time is written "MM/dd/yyyy HH:mm:ss" with a 24-hour clock, the
// culture-neutral general date-and-time form, so a log reads the same
// whatever the machine's locale.
//
// Records are buffered (UTF-8 as given, no byte-order mark, no flush after
// each record); they reach the disk when the 64 KiB buffer fills, at a
// rotation and at Close(). The size that decides a rotation counts every byte handed to
// the file (its length when opened plus each record since), so it is the
// length the file has once flushed and does not depend on when the buffer
// happens to be written out.
//
// When a record leaves the file longer than the limit, the file is closed and
// renamed to its path followed by the local time as "_yyyy_MMdd_HH_mm_ss",
// and a new file is opened at the path. A rename never replaces an existing
// file (a rotation within the same second): the full file is then opened
// again for appending and the next record retries - the next one of a later
// second, as within the same second the name it would take is the one that
// was taken, and trying again for every record would slow a burst of
// messages down tenfold. Failures to open, close or rename are silent: while
// the file is not open, records are dropped.
//
// Safe from any thread: writing a record, the size check and the rotation
// are one critical section, so records are whole and never interleaved. A
// record is formatted before that, in a buffer of the calling thread's own,
// so that the lock covers only copying it into the file's buffer; its time
// is read then too, so a record carries the moment it was logged.
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include <brio/core/adaptive_mutex.h>
#include <brio/engine/log.h>

namespace brio {

class LogFile {
 public:
  // The local date and time come from this clock; the default reads the
  // system's coarse real-time clock (to the second, as records show it). Called once per record, from the logging thread, outside
  // the file's lock.
  using WallClock = std::function<std::chrono::system_clock::time_point()>;

  // Opens `path` for appending, creating it if needed.
  LogFile(std::string path, int64_t maxFileSize, WallClock clock = {});
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // Appends one record, then rotates if the file has grown past the limit.
  void Write(std::string_view condition, std::string_view stackTrace, engine::LogType type);
  // Flushes and closes the file; later records are dropped.
  void Close();

  const std::string& path() const { return path_; }
  bool isOpen() const;

 private:
  // All under mutex_.
  void Reopen();
  void Rotate(std::time_t now);
  void Append(std::string_view record);
  void Flush();

  const std::string path_;
  const int64_t maxFileSize_;
  const WallClock clock_;  // empty: the system clock
  mutable AdaptiveMutex mutex_;
  int fd_ = -1;
  std::unique_ptr<char[]> buffer_;
  size_t buffered_ = 0;
  int64_t length_ = 0;
  std::time_t failedRotation_ = -1;  // the second whose rotated name was taken
};

}  // namespace brio
