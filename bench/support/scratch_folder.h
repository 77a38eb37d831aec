#pragma once
// A fresh folder under the system's temporary folder, named for the benchmark
// and the process, removed with everything in it when the object goes away:
//   static ScratchFolder folder("log");  // /tmp/brio-bench-log-<pid>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace brio::bench {

class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& name)
      : path_(std::filesystem::temp_directory_path() / ("brio-bench-" + name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace brio::bench
