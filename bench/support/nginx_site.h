#pragma once
// The distribution's nginx serving a folder on 127.0.0.1 and a free port, as
// a content server of a deployment would (static files, keep-alive,
// sendfile), for benchmarks that fetch with real clients. Its configuration,
// logs and temporary folders live under `work`; it runs in the foreground as
// a child of this process and is stopped when the object goes away. Throws
// std::runtime_error when nginx is missing or does not start.
#include <sys/types.h>

#include <filesystem>
#include <string>

namespace brio::bench {

class NginxSite {
 public:
  NginxSite(std::filesystem::path root, std::filesystem::path work);
  ~NginxSite();
  NginxSite(const NginxSite&) = delete;
  NginxSite& operator=(const NginxSite&) = delete;

  // "http://127.0.0.1:<port>", without a trailing "/".
  std::string url() const;

 private:
  bool Launch(const std::string& binary, int port);

  std::filesystem::path root_;
  std::filesystem::path work_;
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace brio::bench
