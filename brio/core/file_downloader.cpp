#include <brio/core/file_downloader.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include <brio/core/detail/file_stream.h>
#include <brio/core/log.h>
#include <brio/engine/http/http_client.h>

namespace brio {
namespace fs = std::filesystem;
namespace {

using engine::HttpResponseHead;

// Collects the body into blocks of kBufferSize and writes and flushes each
// full block, so that whatever arrived is in the file when a transfer breaks off.
class BlockWriter {
 public:
  BlockWriter(const std::string& path, int64_t resumeAt) : path_(path), resumeAt_(resumeAt) {
    block_.reserve(FileDownloader::kBufferSize);
  }

  bool opened() const { return file_ != nullptr; }

  bool Receive(const HttpResponseHead& head, std::span<const uint8_t> piece) {
    if (!head.success()) return false;  // an error page is not the file
    if (!file_) Open(head);
    while (!piece.empty()) {
      size_t room = FileDownloader::kBufferSize - block_.size();
      size_t take = std::min(room, piece.size());
      block_.insert(block_.end(), piece.begin(), piece.begin() + static_cast<ptrdiff_t>(take));
      piece = piece.subspan(take);
      if (block_.size() == FileDownloader::kBufferSize) WriteBlock();
    }
    return true;
  }

  // Writes what is left and closes the file; opens it first when the body was empty.
  void Finish(const HttpResponseHead& head) {
    if (!file_) Open(head);
    WriteBlock();
    file_->Close();
  }

 private:
  void Open(const HttpResponseHead& head) {
    // A server that ignores the range sends the whole file: it replaces the part.
    bool append = resumeAt_ > 0 && head.partial;
    file_ = std::make_unique<FileStream>(path_, append ? FileStream::Mode::Append : FileStream::Mode::Create);
  }

  void WriteBlock() {
    file_->Write(block_);
    file_->Flush();
    block_.clear();
  }

  std::string path_;
  int64_t resumeAt_;
  std::vector<uint8_t> block_;
  std::unique_ptr<FileStream> file_;
};

}  // namespace

FileDownloader FileDownloader::Get(std::string remoteFile, std::string localFile) {
  FileDownloader downloader;
  downloader.remoteFile = std::move(remoteFile);
  downloader.localFile = std::move(localFile);
  return downloader;
}

bool FileDownloader::StartDownload() {
  done_ = false;
  error_.clear();
  bool exists = IsFile(localFile);
  auto localTime = std::chrono::system_clock::time_point::min();
  int64_t localLength = 0;
  std::error_code failure;
  if (exists) {
    localTime = std::chrono::file_clock::to_sys(fs::last_write_time(localFile, failure));
    localLength = static_cast<int64_t>(fs::file_size(localFile, failure));
    if (failure) {
      error_ = failure.message() + ": " + localFile;
      return false;
    }
  }

  engine::HttpRequest query;
  query.method = engine::HttpMethod::Head;
  query.url = remoteFile;
  engine::HttpResponse answer = engine::HttpClient::Perform(query);
  if (!answer.ok()) {
    error_ = answer.error;
    return false;
  }
  // Without a modification time the remote file cannot be shown to be older
  // than the local one, so it counts as new.
  auto remoteTime = answer.head.lastModified.value_or(std::chrono::system_clock::now());
  int64_t remoteLength = answer.head.contentLength;

  bool outdated = !exists || remoteTime > localTime;
  if (!outdated && remoteLength == localLength) {
    Log::Info("Skip fill " + localFile);
    return true;
  }
  if (outdated || remoteLength < localLength) {
    if (outdated) {
      Log::Info("Local file is outdated, deleting");
    } else {
      Log::Warn("Local file is larger than remote file, but not outdated. PANIC!");
    }
    if (exists && !fs::remove(localFile, failure) && failure) {
      error_ = failure.message() + ": " + localFile;
      return false;
    }
    localLength = 0;
  } else {
    Log::Info("Resume download " + localFile);
  }

  engine::HttpRequest transfer;
  transfer.url = remoteFile;
  transfer.timeoutMs = kTimeoutMs;
  // An empty remote file (or one of unknown length) is fetched without a range.
  if (remoteLength > 0) transfer.range = engine::HttpByteRange{localLength, remoteLength - 1};
  BlockWriter writer(localFile, localLength);
  engine::HttpResponse response = engine::HttpClient::Perform(
      transfer, [&writer](const HttpResponseHead& head, std::span<const uint8_t> piece) { return writer.Receive(head, piece); });
  if (!writer.opened() && !response.ok()) {
    error_ = response.error;
    return false;
  }
  try {
    writer.Finish(response.head);
  } catch (const std::exception& writeFailure) {
    if (response.ok()) response.error = writeFailure.what();
  }
  done_ = true;
  error_ = response.error;
  return response.ok();
}

}  // namespace brio
