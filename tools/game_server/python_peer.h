#pragma once
// PythonPeer: the WebSocket echo server of python_echo_server.py, run by
// Debian's Python with its websockets package, as a process of its own on
// a free loopback port. It starts in the constructor (brio::Error when it
// cannot, with what the process said) and ends, by SIGTERM, in the
// destructor.
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace brio::tools {

class PythonPeer {
 public:
  PythonPeer();
  ~PythonPeer();
  PythonPeer(const PythonPeer&) = delete;
  PythonPeer& operator=(const PythonPeer&) = delete;

  uint16_t port() const { return port_; }
  // "ws://127.0.0.1": the address part of Connect.
  std::string address() const { return "ws://127.0.0.1"; }
  std::string url() const { return address() + ":" + std::to_string(port_); }

 private:
  pid_t pid_ = -1;
  int input_ = -1;  // the peer's standard input
  uint16_t port_ = 0;
};

}  // namespace brio::tools
