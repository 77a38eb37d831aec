/*
 * Binds the port in the constructor but listens only after Start, so Url works while routes are
 * still being registered. The destructor stops the server first, which lets the thread's listen
 * call return and the join finish.
 */
#include "support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace brio::test {

LoopbackServer::LoopbackServer() {
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("could not bind a loopback port");
}

LoopbackServer::~LoopbackServer() {
  server_.stop();
  // Not joinable when Start was never called; join would throw then.
  if (thread_.joinable()) thread_.join();
}

void LoopbackServer::Start() {
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string LoopbackServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string UnreachableUrl(const std::string& path) {
  // Bound but never listening: connecting to it is refused at once.
  int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, which asks the kernel for a free one; getsockname then fills it in.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof(address);
  ::bind(probe, reinterpret_cast<sockaddr*>(&address), size);
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(probe);
  return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + path;
}

}  // namespace brio::test
