/*
 * Does whole-file work over std::filesystem and FileStream and turns exceptions into plain
 * results. Methods that need an existing source mostly test IsFile first, so a missing file
 * returns early, and then run the real work as a lambda under ReportFailure, whose first argument
 * is the result to give on failure. Copy and Move share the same preparation of the target, and
 * the writers create the parent folder before the content. The async methods run their synchronous
 * counterparts on a worker.
 */
#include <brio/core/file_kit.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <brio/core/digest.h>
#include <brio/core/detail/failure_report.h>
#include <brio/core/detail/file_stream.h>
#include <brio/core/detail/kit_async.h>
#include <brio/core/log.h>
#include <brio/core/text_decoding.h>
#include <brio/engine/error.h>

namespace brio {
namespace fs = std::filesystem;
namespace {

// Ticks of 0001-01-01 00:00 before the Unix epoch, in 100-nanosecond units.
constexpr int64_t kTicksAtUnixEpoch = 621355968000000000;

std::span<const uint8_t> AsBytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Copying or moving a file onto itself must not delete it first.
bool SameFile(const std::string& a, const std::string& b) {
  // With the error_code overload, a target that does not exist yet counts as a different file
  // instead of throwing.
  std::error_code error;
  return fs::equivalent(a, b, error);
}

// Call this only after SameFile has said no, because the old target is gone before any content is
// copied. The removal is needed: fs::copy_file without options fails on an existing target.
void ClearTarget(const std::string& to) {
  if (IsFile(to)) fs::remove(to);
  CreateParentFolder(to);
}

}  // namespace

bool FileKit::Delete(const std::string& name) {
  if (!IsFile(name)) return false;
  return ReportFailure(false, [&] { return fs::remove(name); });
}

bool FileKit::Copy(const std::string& from, const std::string& to) {
  if (!IsFile(from)) return false;
  if (SameFile(from, to)) return true;
  return ReportFailure(false, [&] {
    ClearTarget(to);
    fs::copy_file(from, to);
    return true;
  });
}

bool FileKit::Move(const std::string& from, const std::string& to) {
  if (!IsFile(from)) return false;
  if (SameFile(from, to)) return true;
  return ReportFailure(false, [&] {
    ClearTarget(to);
    std::error_code error;
    fs::rename(from, to, error);
    // A rename cannot cross file systems. Only in that case is the content copied, and the source
    // is removed last, so a copy that throws leaves it in place.
    if (error == std::errc::cross_device_link) {
      fs::copy_file(from, to);
      fs::remove(from);
    } else if (error) {
      throw fs::filesystem_error("cannot move file", from, to, error);
    }
    return true;
  });
}

int64_t FileKit::GetFileSize(const std::string& path) {
  if (!IsFile(path)) return 0;
  return ReportFailure<int64_t>(0, [&] { return static_cast<int64_t>(fs::file_size(path)); });
}

std::string FileKit::ComputeHash(const std::string& file, const std::string& format) {
  try {
    FileStream in(file, FileStream::Mode::Read);
    Md5Stream md5;
    // Blocks of 1 << 18 = 262144 bytes keep memory use independent of the file's size; a read of 0
    // bytes ends the loop.
    std::vector<uint8_t> block(1 << 18);
    while (size_t got = in.Read(block)) md5.Update({block.data(), got});
    return FormatBytes(md5.Finish(), format);
  } catch (const std::exception& error) {
    // A format that FormatBytes rejects ends here too, whereas the overload for bytes lets that
    // exception reach the caller.
    Log::Info(error.what());
    return "";
  }
}

std::string FileKit::ComputeHash(const std::vector<uint8_t>& bytes, const std::string& format) {
  return FormatBytes(Md5(bytes), format);
}

std::string FileKit::ReadAllText(const std::string& path) {
  if (!IsFile(path)) return "";
  // An empty result can mean a missing file, a failed read or an empty file; callers that must
  // tell a failure apart can use ReadAllBytes, which returns none for it.
  return ReportFailure<std::string>("", [&] { return DecodeText(ReadFileBytes(path)); });
}

std::optional<std::vector<uint8_t>> FileKit::ReadAllBytes(const std::string& path) {
  if (!IsFile(path)) return std::nullopt;
  return ReportFailure<std::optional<std::vector<uint8_t>>>(std::nullopt, [&] { return ReadFileBytes(path); });
}

bool FileKit::WriteAllText(const std::string& path, const std::string& text) {
  return ReportFailure(false, [&] {
    CreateParentFolder(path);
    WriteFileBytes(path, AsBytes(text));
    return true;
  });
}

bool FileKit::WriteText(const std::string& path, const std::string& text) { return WriteAllText(path, text); }

bool FileKit::WriteAllBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  return ReportFailure(false, [&] {
    CreateParentFolder(path);
    WriteFileBytes(path, bytes);
    return true;
  });
}

int64_t FileKit::GetLastWriteTime(const std::string& path) {
  return ReportFailure<int64_t>(0, [&] {
    auto written = std::chrono::file_clock::to_sys(fs::last_write_time(path));
    auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(written.time_since_epoch()).count();
    std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::seconds>(written));
    // tm_gmtoff is the zone offset in force at the moment of writing, not today's, so daylight
    // saving time follows the file's date.
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) throw Error("Could not convert the last-write time of " + path);
    // Nanoseconds / 100 and offset seconds * 10,000,000 both give ticks. A file written at the
    // Unix epoch in a zone one hour ahead of UTC gets 621355968000000000 + 0 + 3600 * 10,000,000 =
    // 621356004000000000.
    return kTicksAtUnixEpoch + sinceEpoch / 100 + static_cast<int64_t>(local.tm_gmtoff) * 10'000'000;
  });
}

std::shared_ptr<WaitRunOnThread> FileKit::WriteBytesAsync(const std::string& path, std::vector<uint8_t> bytes) {
  return RunKitAsync([path, bytes = std::move(bytes)] { return WriteAllBytes(path, bytes); }, "Could not write bytes " + path);
}

std::shared_ptr<WaitRunOnThread> FileKit::WriteTextAsync(const std::string& path, std::string text) {
  return RunKitAsync([path, text = std::move(text)] { return WriteText(path, text); }, "Could not write text " + path);
}

}  // namespace brio
