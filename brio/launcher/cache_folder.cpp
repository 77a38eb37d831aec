#include <brio/launcher/detail/cache_folder.h>

#include <sys/stat.h>

#include <filesystem>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include <brio/core/file_kit.h>
#include <brio/launcher/detail/path_join.h>

namespace brio::upgrade {
namespace {

constexpr std::string_view kPartMark = ".~";
constexpr std::string_view kPartSuffix = ".part";

bool IsPartName(std::string_view name) {
  return name.ends_with(kPartSuffix) && name.find(kPartMark) != std::string_view::npos;
}

}  // namespace

std::string PartPathFor(const EntryLayout& layout, const FileEntry& entry) {
  return layout.downloaded + std::string(kPartMark) + entry.hash + std::string(kPartSuffix);
}

bool LooksIntact(const std::string& file, int64_t size) {
  struct stat status {};
  return ::lstat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size == size;
}

std::vector<FileEntry> EntriesToFetch(const std::vector<FileEntry>& locals, const std::vector<FileEntry>& server, const std::string& abFolder) {
  std::unordered_map<std::string_view, std::string_view> localHash;
  for (const auto& local : locals) localHash.emplace(local.name, local.hash);  // the first of a name wins
  std::unordered_set<std::string_view> seen;
  std::vector<FileEntry> fetch;
  for (const auto& entry : server) {
    if (!seen.insert(entry.name).second) continue;
    auto found = localHash.find(entry.name);
    bool listed = found != localHash.end() && found->second == entry.hash;
    if (!listed || !LooksIntact(JoinPath(abFolder, entry.name), entry.size)) fetch.push_back(entry);
  }
  return fetch;
}

int RemoveLeftovers(const std::string& abFolder, const std::unordered_set<std::string>& keep) {
  // Names such as "./x" reach the folder under another spelling.
  std::unordered_set<std::string> kept;
  for (const auto& path : keep) kept.insert(std::filesystem::path(path).lexically_normal().string());
  int removed = 0;
  std::error_code error;
  std::filesystem::recursive_directory_iterator walk(abFolder, error);
  for (const std::filesystem::recursive_directory_iterator end; !error && walk != end; walk.increment(error)) {
    std::error_code ignored;
    if (!walk->is_regular_file(ignored) || walk->is_symlink(ignored)) continue;
    const auto path = walk->path().lexically_normal().string();
    const auto name = walk->path().filename().string();
    bool leftover = FileKit::IsTemporaryPath(name) || (IsPartName(name) && !kept.contains(path));
    if (leftover && std::filesystem::remove(walk->path(), ignored)) ++removed;
  }
  return removed;
}

}  // namespace brio::upgrade
