#include <brio/core/directory_kit.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include <brio/core/detail/failure_report.h>
#include <brio/core/file_kit.h>
#include <brio/core/log.h>
#include <brio/engine/error.h>

namespace brio {
namespace fs = std::filesystem;
namespace {

bool IsFolder(const std::string& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

// True when `inner` is `outer` or lies inside it.
bool IsWithin(const std::string& inner, const std::string& outer) {
  fs::path a = fs::weakly_canonical(inner), b = fs::weakly_canonical(outer);
  auto [end, _] = std::mismatch(b.begin(), b.end(), a.begin(), a.end());
  return end == b.end();
}

// The copy itself; true when every file was mirrored.
bool CopyTree(const std::string& from, const std::string& to, bool over) {
  try {
    // The whole listing first, so that a target inside `from` is not copied again.
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(from)) {
      if (!entry.is_directory()) files.push_back(entry.path().string());
    }
    for (const std::string& file : files) {
      // Only the leading `from` goes: the same text further on belongs to the file's own path.
      std::string target = to + file.substr(file.compare(0, from.size(), from) == 0 ? from.size() : 0);
      std::replace(target.begin(), target.end(), '\\', '/');
      std::error_code error;
      if (!over && fs::exists(target, error) && fs::last_write_time(target) >= fs::last_write_time(file)) continue;
      if (!FileKit::Copy(file, target)) throw Error("Could not copy " + file + " to " + target);
    }
    return true;
  } catch (const std::exception& error) {
    Log::Error(error.what());
    return false;
  }
}

}  // namespace

void DirectoryKit::CreateDirectory(const std::string& dir) {
  ReportFailure(false, [&] { return fs::create_directories(dir); });
}

void DirectoryKit::Delete(const std::string& name, bool recursive) {
  if (!IsFolder(name)) return;
  ReportFailure(false, [&] { return recursive ? fs::remove_all(name) > 0 : fs::remove(name); });
}

void DirectoryKit::Copy(const std::string& from, const std::string& to, bool over) { CopyTree(from, to, over); }

void DirectoryKit::Move(const std::string& from, const std::string& to) {
  // Deleting the target first, and the source last, would destroy both.
  if (ReportFailure(true, [&] { return IsWithin(to, from); })) {
    Log::Error("Could not move " + from + " into itself: " + to);
    return;
  }
  Delete(to, true);
  if (CopyTree(from, to, true)) Delete(from, true);
}

int64_t DirectoryKit::GetDirectorySize(const std::string& path) {
  if (!IsFolder(path)) return 0;
  return ReportFailure<int64_t>(0, [&] {
    int64_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(path)) {
      if (entry.is_regular_file()) total += static_cast<int64_t>(entry.file_size());
    }
    return total;
  });
}

}  // namespace brio
