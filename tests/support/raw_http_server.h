#pragma once
// A loopback server that answers each request with exactly the bytes a test
// chooses and then closes the connection: for answers that a well-behaved
// server library would not send (a body cut off midway, a range ignored).
// Connections are served one at a time on a background thread.
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace brio::test {

struct RawRequest {
  std::string method;
  std::string path;
  // Header names in lower case.
  std::map<std::string, std::string> headers;
};

class RawHttpServer {
 public:
  // `answer` gets each request and returns the raw response bytes.
  explicit RawHttpServer(std::function<std::string(const RawRequest&)> answer);
  ~RawHttpServer();
  RawHttpServer(const RawHttpServer&) = delete;
  RawHttpServer& operator=(const RawHttpServer&) = delete;

  std::string Url(const std::string& path) const;
  // Every request received so far, in order.
  std::vector<RawRequest> requests() const;

 private:
  void Serve();
  void Answer(int connection);

  std::function<std::string(const RawRequest&)> answer_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<RawRequest> requests_;
  std::thread thread_;
};

}  // namespace brio::test
