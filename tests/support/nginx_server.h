#pragma once
// The distribution's nginx serving a fresh folder (see tools/nginx_site),
// for tests: a server that does not start fails the test (it does not skip
// it), and the requests it answered can be read back.
#include <memory>
#include <string>
#include <vector>

#include "nginx_site/nginx_site.h"
#include "support/temp_dir.h"

namespace brio::test {

class NginxServer {
 public:
  NginxServer();
  ~NginxServer();
  NginxServer(const NginxServer&) = delete;
  NginxServer& operator=(const NginxServer&) = delete;

  bool running() const { return site_ != nullptr; }
  // The folder served at "/".
  std::string root() const { return folder_ / "root"; }
  std::string Url(const std::string& path) const;
  // One line per request: "METHOD /path RANGE STATUS", RANGE being the Range
  // header or "-". nginx logs a request just after answering it, so this
  // waits (up to a few seconds) until at least `expected` lines are there.
  std::vector<std::string> requests(size_t expected) const;

 private:
  TempDir folder_;
  std::unique_ptr<tools::NginxSite> site_;
};

}  // namespace brio::test
