/*
 * Accepts connections on one thread, reads each request up to the blank line, records it and sends
 * the bytes that the callback returns. The constructor starts Serve, which hands each connection
 * to Answer, which uses Parse. The list of requests is shared with the test's thread under mutex_,
 * while the callback runs on the server's thread without that lock.
 */
#include "support/raw_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace brio::test {
namespace {

RawRequest Parse(const std::string& head) {
  RawRequest request;
  size_t lineEnd = head.find("\r\n");
  std::string first = head.substr(0, lineEnd);
  size_t space = first.find(' ');
  request.method = first.substr(0, space);
  // In "GET /a HTTP/1.1" the spaces are at 3 and 6, so the path is the two characters from 4 on.
  request.path = first.substr(space + 1, first.find(' ', space + 1) - space - 1);
  size_t start = lineEnd + 2;
  while (start < head.size()) {
    size_t end = head.find("\r\n", start);
    // The last header has no line end, because Answer cuts the head off before the blank line.
    if (end == std::string::npos) end = head.size();
    std::string line = head.substr(start, end - start);
    size_t colon = line.find(':');
    if (colon != std::string::npos) {
      std::string name = line.substr(0, colon);
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      size_t value = line.find_first_not_of(' ', colon + 1);
      // A repeated header keeps its last value.
      request.headers[name] = value == std::string::npos ? "" : line.substr(value);
    }
    start = end + 2;
  }
  return request;
}

}  // namespace

RawHttpServer::RawHttpServer(std::function<std::string(const RawRequest&)> answer) : answer_(std::move(answer)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof(address);
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw std::runtime_error("could not open a loopback listener");
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

RawHttpServer::~RawHttpServer() {
  // Set before the shutdown wakes accept, so that Serve sees it and leaves its loop. The listener
  // is closed only after the join, when the thread no longer uses it.
  stopping_ = true;
  ::shutdown(listener_, SHUT_RDWR);
  thread_.join();
  ::close(listener_);
}

std::string RawHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<RawRequest> RawHttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void RawHttpServer::Serve() {
  while (!stopping_) {
    int connection = ::accept(listener_, nullptr, nullptr);
    if (connection < 0) continue;
    Answer(connection);
    ::close(connection);
  }
}

void RawHttpServer::Answer(int connection) {
  std::string head;
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos) {
    ssize_t got = ::recv(connection, buffer, sizeof(buffer), 0);
    // The peer left before the blank line: nothing is recorded or answered.
    if (got <= 0) return;
    head.append(buffer, static_cast<size_t>(got));
  }
  RawRequest request = Parse(head.substr(0, head.find("\r\n\r\n")));
  {
    // Recorded before the reply goes out, so a test that has its answer also finds the request.
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
  }
  std::string reply = answer_(request);
  size_t sent = 0;
  while (sent < reply.size()) {
    // May take only part of the bytes, hence the loop; the flag turns a closed peer into an error
    // instead of a SIGPIPE.
    ssize_t put = ::send(connection, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
    if (put <= 0) return;
    sent += static_cast<size_t>(put);
  }
  ::shutdown(connection, SHUT_WR);
}

}  // namespace brio::test
