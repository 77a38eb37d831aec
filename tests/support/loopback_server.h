#pragma once
// A real HTTP server on 127.0.0.1 and a free port, for tests that need one:
// register routes on routes(), call Start(), talk to Url(...). It stops and
// joins its thread when the object goes away.
#include <httplib.h>

#include <string>
#include <thread>

namespace brio::test {

class LoopbackServer {
 public:
  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  httplib::Server& routes() { return server_; }
  // Serves on a background thread; returns once the server accepts connections.
  void Start();
  int port() const { return port_; }
  // "http://127.0.0.1:<port>" + path.
  std::string Url(const std::string& path) const;

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// A loopback address that refuses connections: a port that was free a moment ago.
std::string UnreachableUrl(const std::string& path);

}  // namespace brio::test
