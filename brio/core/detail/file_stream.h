#pragma once
// A file opened for reading, writing or appending, whose failures carry the
// path and the system's reason (brio::Error). Closed when it goes away.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace brio {

class FileStream {
 public:
  enum class Mode { Read, Create, Append };

  // Create replaces the file; Append keeps its content and writes at its end.
  FileStream(const std::string& path, Mode mode);
  ~FileStream();
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  // Up to buffer.size() bytes; 0 at the end of the file.
  size_t Read(std::span<uint8_t> buffer);
  void Write(std::span<const uint8_t> bytes);
  // Hands what was written to the system, so that a later failure keeps it.
  void Flush();
  // Flushes and closes, reporting a failure that closing reveals.
  void Close();

 private:
  [[noreturn]] void Fail(const char* action) const;

  std::string path_;
  std::FILE* file_ = nullptr;
};

// The whole file, or brio::Error.
std::vector<uint8_t> ReadFileBytes(const std::string& path);
// Replaces the file with `bytes`, or brio::Error.
void WriteFileBytes(const std::string& path, std::span<const uint8_t> bytes);

// A seam for tests of a full disk, which cannot be made without privileges:
// while it is set, every FileStream write fails as the system's does when no
// space is left (ENOSPC). Any thread.
void SimulateFullDisk(bool full);

// True for anything at `path` that is not a folder.
bool IsFile(const std::string& path);
// Creates the folder that will hold `path`, with its missing parents.
void CreateParentFolder(const std::string& path);

}  // namespace brio
