#pragma once
// ReportServer: an HTTP server on the loopback interface that records every
// request it receives (event reports are form POSTs), for the tests and
// the demo. Tests read the records back to check methods, headers, field
// order and encoding, and script failures: the next n requests answered
// with a status of their choice, the rest with 200.
//
// Every answer's body is "answer <n>", n counting the requests from 1, so
// that a client can tell the answers apart. Thread-safe: requests are
// answered on the server's threads while a test reads and scripts.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace brio::tools {

struct ReceivedRequest {
  std::string method;  // "GET", "POST"
  std::string path;
  std::string contentType;
  std::string body;  // as it came
  // A form body's fields in the order sent, names and values decoded.
  std::vector<std::pair<std::string, std::string>> fields;
  int status = 0;  // what it was answered
};

class ReportServer {
 public:
  ReportServer();
  ~ReportServer();
  ReportServer(const ReportServer&) = delete;
  ReportServer& operator=(const ReportServer&) = delete;

  // Listens on 127.0.0.1 and a free port. brio::Error when it cannot.
  void Start();
  void Stop();
  // "http://127.0.0.1:<port>" + path.
  std::string url(const std::string& path = "") const;

  // The next `times` requests get `status` (with its reason phrase).
  void Fail(int status, int times);
  // Every request so far, in the order received.
  std::vector<ReceivedRequest> requests() const;

 private:
  struct Listener;

  std::unique_ptr<Listener> listener_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::vector<ReceivedRequest> requests_;
  std::vector<int> scripted_;  // statuses of the next requests, first at the back
};

// The fields of an "application/x-www-form-urlencoded" body, in order.
std::vector<std::pair<std::string, std::string>> DecodeForm(const std::string& body);

}  // namespace brio::tools
