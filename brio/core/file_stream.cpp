/*
 * Reads and writes whole files through C stdio, turning failed stream calls into Error with the
 * action, the path and the errno text. ReadFileBytes and WriteFileBytes each open a FileStream,
 * use it and let its destructor release the handle if something throws. A writer must call Close
 * to learn whether the last buffered bytes went out, because the destructor drops that result.
 */
#include <brio/core/detail/file_stream.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <brio/engine/error.h>

namespace brio {
namespace {

// Shared by every stream in the process; atomic so that one thread can switch it while others
// write.
std::atomic<bool> g_fullDisk{false};

}  // namespace

void SimulateFullDisk(bool full) { g_fullDisk.store(full); }

FileStream::FileStream(const std::string& path, Mode mode) : path_(path) {
  const char* flags = mode == Mode::Read ? "rb" : mode == Mode::Create ? "wb" : "ab";
  file_ = std::fopen(path.c_str(), flags);
  if (file_ == nullptr) Fail(mode == Mode::Read ? "open file for reading" : "open file for writing");
}

FileStream::~FileStream() {
  if (file_ != nullptr) std::fclose(file_);
}

size_t FileStream::Read(std::span<uint8_t> buffer) {
  size_t got = std::fread(buffer.data(), 1, buffer.size(), file_);
  // A short count is also how the end of the file shows, so only ferror makes it a failure.
  if (got < buffer.size() && std::ferror(file_)) Fail("read file");
  return got;
}

void FileStream::Write(std::span<const uint8_t> bytes) {
  if (g_fullDisk.load(std::memory_order_relaxed) && !bytes.empty()) {
    errno = ENOSPC;
    Fail("write file");
  }
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) Fail("write file");
}

void FileStream::Flush() {
  if (std::fflush(file_) != 0) Fail("write file");
}

void FileStream::Close() {
  std::FILE* file = file_;
  // Cleared before fclose, which releases the handle even when it fails; otherwise the destructor
  // would close it again when Fail throws.
  file_ = nullptr;
  if (std::fclose(file) != 0) Fail("write file");
}

void FileStream::Fail(const char* action) const {
  throw Error("Could not " + std::string(action) + " '" + path_ + "': " + std::strerror(errno));
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  FileStream in(path, FileStream::Mode::Read);
  // Read straight into a buffer of the file's length; grow only if the file grows meanwhile.
  std::error_code error;
  uintmax_t length = std::filesystem::file_size(path, error);
  // An unknown length counts as 0, which leaves all the reading to the loop below.
  size_t expected = error ? 0 : static_cast<size_t>(length);
  std::vector<uint8_t> bytes(expected);
  size_t filled = in.Read(bytes);
  bytes.resize(filled);
  // With 100 bytes expected, a file now 80 long ends at the resize; one grown to 150 fills the 100
  // and the loop appends 50.
  if (filled == expected) {
    uint8_t block[65536];
    while (size_t got = in.Read(block)) bytes.insert(bytes.end(), block, block + got);
  }
  return bytes;
}

void WriteFileBytes(const std::string& path, std::span<const uint8_t> bytes) {
  FileStream out(path, FileStream::Mode::Create);
  out.Write(bytes);
  out.Close();
}

bool IsFile(const std::string& path) {
  std::error_code error;
  auto status = std::filesystem::status(path, error);
  return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

void CreateParentFolder(const std::string& path) {
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A bare file name has an empty parent and needs no folder. Failure here throws
  // std::filesystem::filesystem_error, not Error.
  if (!parent.empty()) std::filesystem::create_directories(parent);
}

}  // namespace brio
