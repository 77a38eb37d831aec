#pragma once
// The distribution's nginx serving a folder on 127.0.0.1 and a free port, as
// the content server of a deployment would (static files with Range,
// Last-Modified and Content-Length, keep-alive, sendfile), for tests and
// benchmarks that fetch with real clients. Its configuration, logs and
// temporary folders live under `work`; it runs as a single foreground
// process, a child of this one (so it works for root and for other users
// alike), and is stopped when the object goes away. Throws
// std::runtime_error when nginx is missing (scripts/setup installs it) or
// does not start.
#include <sys/types.h>

#include <filesystem>
#include <string>

namespace brio::tools {

struct NginxOptions {
  // nginx's log_format for an access log at <work>/access.log; "" for none.
  std::string accessLogFormat;
};

class NginxSite {
 public:
  NginxSite(std::filesystem::path root, std::filesystem::path work, NginxOptions options = {});
  ~NginxSite();
  NginxSite(const NginxSite&) = delete;
  NginxSite& operator=(const NginxSite&) = delete;

  // "http://127.0.0.1:<port>", without a trailing "/".
  std::string url() const;
  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path accessLog() const { return work_ / "access.log"; }

 private:
  bool Launch(const std::string& binary, int port);

  std::filesystem::path root_;
  std::filesystem::path work_;
  NginxOptions options_;
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace brio::tools
