#pragma once
// DownloadKit: a FileDownloader run on the engine's thread pool.
#include <memory>
#include <string>

#include <brio/schedule/wait_run_on_thread.h>

namespace brio {

class DownloadKit {
 public:
  // Brings `localFile` up to date with `remoteFile` on a worker thread. A
  // failure ends the work with "Could not download file:" followed by the
  // downloader's error.
  static std::shared_ptr<WaitRunOnThread> DownloadFile(const std::string& remoteFile, const std::string& localFile);
};

}  // namespace brio
