#pragma once
// FileKit: single files, the forgiving way. Ordinary failures do not escape:
// the operation writes the failure to the engine log as an exception and
// returns a neutral result (false, 0, "", none), so callers test results.
// Every write creates the missing parent folders first. Paths are used as
// given (absolute, or relative to the working folder). Text is UTF-8 without a
// byte-order mark when written; reading honours a byte-order mark.
//
// The ...Async twins run the same work on the engine's thread pool and return
// the WaitRunOnThread to poll; a false result becomes the failure message
// given beside each twin, readable in its error().
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <brio/schedule/wait_run_on_thread.h>

namespace brio {

class FileKit {
 public:
  // false when the file does not exist (nothing is logged).
  static bool Delete(const std::string& name);
  // false when `from` does not exist; replaces `to` (a file copied or moved
  // onto itself stays as it is).
  static bool Copy(const std::string& from, const std::string& to);
  static bool Move(const std::string& from, const std::string& to);
  // The length in bytes; 0 when the file does not exist.
  static int64_t GetFileSize(const std::string& path);

  // MD5 of the file, each digest byte written with `format` ("x2": 32
  // lower-case hex digits, "X2" upper case). A missing or unreadable file
  // gives "" and one information line with the reason.
  static std::string ComputeHash(const std::string& file, const std::string& format);
  // The same over bytes; a failure (an unknown format) is thrown.
  static std::string ComputeHash(const std::vector<uint8_t>& bytes, const std::string& format);

  // "" when the file does not exist.
  static std::string ReadAllText(const std::string& path);
  // none when the file does not exist.
  static std::optional<std::vector<uint8_t>> ReadAllBytes(const std::string& path);
  static bool WriteAllText(const std::string& path, const std::string& text);
  // Same as WriteAllText.
  static bool WriteText(const std::string& path, const std::string& text);
  static bool WriteAllBytes(const std::string& path, const std::vector<uint8_t>& bytes);

  // Replacing a file in one step: new content goes to a temporary file
  // beside the target and is then renamed over it, so a reader that has the
  // old file open keeps its bytes and no reader ever sees a half-written
  // file, even when the process dies mid-write.
  //
  // A fresh name beside `file`, "<file>.~<process id>-<n>.tmp", never handed
  // out twice by one process nor by two processes alive at once.
  static std::string TemporaryPath(const std::string& file);
  // Whether the file name has the form TemporaryPath gives (such a file that
  // no writer holds is the leftover of a process that died mid-write).
  static bool IsTemporaryPath(const std::string& path);
  // Renames `temporary` over `file`, creating its folder. On failure the
  // reason is reported, the temporary removed and false returned.
  static bool Replace(const std::string& temporary, const std::string& file);
  // Writes `bytes` (or `text`) to a temporary beside `file` and replaces
  // `file` with it; false (reported) on failure, the old file intact and no
  // temporary left.
  static bool WriteReplacing(const std::string& file, std::span<const uint8_t> bytes);
  static bool WriteReplacing(const std::string& file, const std::string& text);

  // The last-write time in ticks: 100-nanosecond units since 0001-01-01
  // 00:00 local time. 0 (reported) when it cannot be read.
  static int64_t GetLastWriteTime(const std::string& path);

  // Fails with "Could not write bytes " + path.
  static std::shared_ptr<WaitRunOnThread> WriteBytesAsync(const std::string& path, std::vector<uint8_t> bytes);
  // Fails with "Could not write text " + path.
  static std::shared_ptr<WaitRunOnThread> WriteTextAsync(const std::string& path, std::string text);

  // LZMA-alone files (see core/lzma_alone.h). false when the source does not
  // exist (nothing is logged, no destination is made); the destination's
  // folder is created and the destination replaced.
  static bool CompressLZMA(const std::string& source, const std::string& dest);
  static bool UncompressLZMA(const std::string& source, const std::string& dest);
  static bool UncompressLZMA(const std::string& dest, const std::vector<uint8_t>& bytes);
  // Fail with "Could not compress lzma" / "Could not uncompress lzma" + dest.
  static std::shared_ptr<WaitRunOnThread> CompressLZMAAsync(const std::string& source, const std::string& dest);
  static std::shared_ptr<WaitRunOnThread> UncompressLZMAAsync(const std::string& source, const std::string& dest);
  static std::shared_ptr<WaitRunOnThread> UncompressLZMAAsync(const std::string& dest, std::vector<uint8_t> bytes);

  // zlib streams (RFC 1950) at the default level, written with WriteAllBytes.
  // false when the source does not exist.
  static bool Compress(const std::string& source, const std::string& dest);
  static bool Uncompress(const std::string& source, const std::string& dest);
  static bool Uncompress(const std::string& dest, const std::vector<uint8_t>& bytes);
  // Fail with "Could not compress " / "Could not uncompress " + dest.
  static std::shared_ptr<WaitRunOnThread> CompressAsync(const std::string& source, const std::string& dest);
  static std::shared_ptr<WaitRunOnThread> UncompressAsync(const std::string& source, const std::string& dest);
  static std::shared_ptr<WaitRunOnThread> UncompressAsync(const std::string& dest, std::vector<uint8_t> bytes);
};

}  // namespace brio
