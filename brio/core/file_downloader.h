#pragma once
// FileDownloader: brings one local file up to date with a remote file over
// HTTP, resuming an interrupted transfer instead of starting again. It asks
// the server for the file's size and modification time first, keeps a local
// part that is still current, and fetches only the missing byte range.
// Synchronous: it blocks the calling thread (DownloadKit runs it on a worker).
#include <cstddef>
#include <cstdint>
#include <string>

namespace brio {

class FileDownloader {
 public:
  static constexpr size_t kBufferSize = 1024000;
  // The longest the transfer may go without progress.
  static constexpr int64_t kTimeoutMs = 30000;

  std::string remoteFile;
  std::string localFile;

  static FileDownloader Get(std::string remoteFile, std::string localFile);

  // true when the local file is complete: it already was ("Skip fill"), or
  // the missing part arrived. false with error() set when the size query,
  // removing a stale local file or the transfer failed; bytes that did arrive
  // stay in the local file, and the next call resumes after them.
  bool StartDownload();

  // The message of the last failure ("" after a success).
  const std::string& error() const { return error_; }
  // true once a transfer into the local file has taken place (also one that
  // broke off); false when the file was current already or no answer came.
  bool done() const { return done_; }

 private:
  std::string error_;
  bool done_ = false;
};

}  // namespace brio
