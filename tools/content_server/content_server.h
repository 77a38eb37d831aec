#pragma once
// ContentServer: a small HTTP server on the loopback interface that serves a
// server folder the way the content server of a deployment would, for the
// player and the tests.
//
// URL mapping: the folder is the server's document root. The URL path
// "/StreamingAssets/AB/files.txt" answers the file
// <folder>/StreamingAssets/AB/files.txt, so the content build's server
// folder is served as it is written and url() is the `cdn` address. Paths
// with a ".." segment, a backslash, or that resolve outside the folder
// (through a link) answer 404, as do folders and missing files.
//
// Every file answer carries Last-Modified (the file's modification time),
// Accept-Ranges and Content-Length. GET and HEAD are served. A single range
// ("bytes=a-b", "bytes=a-", "bytes=-n") answers 206 with Content-Range; a
// range that starts past the end answers 416 with "Content-Range: bytes */size",
// and so does a malformed Range header; several ranges get the whole file.
//
// Faults (see fault.h) can be armed and cleared while requests are served.
// Thread-safe: requests are answered on the server's own threads.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "content_server/fault.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace brio::tools {

class ContentServer {
 public:
  explicit ContentServer(std::filesystem::path folder);
  ~ContentServer();
  ContentServer(const ContentServer&) = delete;
  ContentServer& operator=(const ContentServer&) = delete;

  // Listens on 127.0.0.1:`port`; port 0 lets the system choose a free one.
  // Throws brio::Error when the port cannot be bound or it already runs.
  void Start(uint16_t port = 0);
  // Stops listening and closes every connection; answers that are being
  // delayed or throttled are cut short. Does nothing when not running.
  void Stop();
  // Stops, then listens again on the same port.
  void Restart();

  bool running() const;
  // The port of the last Start (0 before it).
  uint16_t port() const;
  // "http://127.0.0.1:<port>", without a trailing "/".
  std::string url() const;
  const std::filesystem::path& folder() const { return folder_; }

  void Inject(Fault fault);
  void ClearFaults();

  // Requests (GET and HEAD) received for the URL path `path`, or in all,
  // since construction; counted before any fault strikes.
  int64_t requestCount(const std::string& path) const;
  int64_t requestCount() const;
  // The Range header of each request for `path`, in order ("" for none).
  std::vector<std::string> ranges(const std::string& path) const;
  // Body bytes handed to connections since construction, over all requests.
  int64_t bytesSent() const;

 private:
  struct Listener;

  void Serve(const httplib::Request& request, httplib::Response& response);
  // Waits `duration` unless the server stops first; false when it stopped.
  bool Pause(std::chrono::milliseconds duration);

  std::filesystem::path folder_;
  FaultPlan faults_;
  std::unique_ptr<Listener> listener_;
  std::atomic<uint16_t> port_{0};

  mutable std::mutex mutex_;
  std::condition_variable stopping_;
  bool stopRequested_ = false;
  std::map<std::string, int64_t> counts_;
  std::map<std::string, std::vector<std::string>> ranges_;
  int64_t total_ = 0;
  std::atomic<int64_t> sent_{0};
};

}  // namespace brio::tools
