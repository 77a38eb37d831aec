#pragma once
// The distribution's nginx serving a fresh folder on 127.0.0.1 and a free
// port: static files with Range, Last-Modified and Content-Length, as a real
// content server answers. Its configuration, pid file, logs and temporary
// folders all live in its own temporary folder; it runs as a single
// foreground process (so it works for root and for other users alike) and is
// stopped when the object goes away. Construction fails the test (it does not
// skip it) when nginx is missing: the setup script installs it.
#include <sys/types.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace brio::test {

class NginxServer {
 public:
  NginxServer();
  ~NginxServer();
  NginxServer(const NginxServer&) = delete;
  NginxServer& operator=(const NginxServer&) = delete;

  bool running() const { return pid_ > 0; }
  // The folder served at "/".
  std::string root() const { return folder_ / "root"; }
  std::string Url(const std::string& path) const;
  // One line per request: "METHOD /path RANGE STATUS", RANGE being the Range
  // header or "-". nginx logs a request just after answering it, so this
  // waits (up to a few seconds) until at least `expected` lines are there.
  std::vector<std::string> requests(size_t expected) const;

 private:
  bool Launch(const std::string& binary, int port);

  TempDir folder_;
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace brio::test
