/*
 * Wraps the blocking downloader in pooled work and turns its false result into a thrown Error.
 */
#include <brio/core/download_kit.h>

#include <brio/core/file_downloader.h>
#include <brio/engine/error.h>

namespace brio {

std::shared_ptr<WaitRunOnThread> DownloadKit::DownloadFile(const std::string& remoteFile, const std::string& localFile) {
  // Both paths are captured by copy, since the work can outlive the caller's strings.
  return WaitRunOnThread::Get([remoteFile, localFile] {
    FileDownloader downloader = FileDownloader::Get(remoteFile, localFile);
    if (!downloader.StartDownload()) throw Error("Could not download file:" + downloader.error());
  });
}

}  // namespace brio
