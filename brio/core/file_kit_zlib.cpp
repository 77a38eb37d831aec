// FileKit's zlib files: the whole content packed or unpacked in memory, then
// written with WriteAllBytes.
#include <brio/core/detail/failure_report.h>
#include <brio/core/file_kit.h>
#include <brio/core/detail/file_stream.h>
#include <brio/core/detail/kit_async.h>
#include <brio/core/zlib_stream.h>

namespace brio {

bool FileKit::Compress(const std::string& source, const std::string& dest) {
  // A missing source or a folder returns false here, before ReportFailure is entered, so dest is
  // left alone.
  if (!IsFile(source)) return false;
  // The source is read and packed completely before WriteAllBytes runs, so an exception while
  // reading or packing leaves dest untouched.
  return ReportFailure(false, [&] { return WriteAllBytes(dest, ZlibStream::Pack(ReadFileBytes(source))); });
}

bool FileKit::Uncompress(const std::string& source, const std::string& dest) {
  if (!IsFile(source)) return false;
  return ReportFailure(false, [&] { return WriteAllBytes(dest, ZlibStream::Unpack(ReadFileBytes(source))); });
}

// The destination comes first here, while the two-path overload takes it second.
bool FileKit::Uncompress(const std::string& dest, const std::vector<uint8_t>& bytes) {
  return ReportFailure(false, [&] { return WriteAllBytes(dest, ZlibStream::Unpack(bytes)); });
}

std::shared_ptr<WaitRunOnThread> FileKit::CompressAsync(const std::string& source, const std::string& dest) {
  // Both paths are captured by value because the task may outlive the caller's strings.
  return RunKitAsync([=] { return Compress(source, dest); }, "Could not compress " + dest);
}

std::shared_ptr<WaitRunOnThread> FileKit::UncompressAsync(const std::string& source, const std::string& dest) {
  return RunKitAsync([=] { return Uncompress(source, dest); }, "Could not uncompress " + dest);
}

std::shared_ptr<WaitRunOnThread> FileKit::UncompressAsync(const std::string& dest, std::vector<uint8_t> bytes) {
  // Moving the vector into the closure keeps the bytes alive for the task without copying them;
  // dest is copied, so the message can still use it.
  return RunKitAsync([dest, bytes = std::move(bytes)] { return Uncompress(dest, bytes); }, "Could not uncompress " + dest);
}

}  // namespace brio
