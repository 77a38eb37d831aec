/*
 * Decides which server entries need fetching and clears stale files from the cache folder.
 * EntriesToFetch compares hashes with the local index and checks only type and length on disk, so
 * it reads no file content. RemoveLeftovers recognises parts by name and spares those whose path
 * PartPathFor would build for a given entry.
 */
#include <brio/launcher/detail/cache_folder.h>

#include <sys/stat.h>

#include <filesystem>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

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

std::vector<FileEntry> EntriesToFetch(const std::vector<FileEntry>& locals, std::vector<FileEntry> server, const std::string& abFolder) {
  std::unordered_map<std::string_view, std::string_view> localHash;
  // The views point into `locals`, which stays unchanged for the whole call.
  for (const auto& local : locals) localHash.emplace(local.name, local.hash);  // the first of a name wins
  // Decided first and filtered in place after, so that an index of a
  // million lines is held once.
  std::vector<char> fetch(server.size(), 0);
  {
    // These views point into names that the loop below moves, so the set ends with this block.
    std::unordered_set<std::string_view> seen;
    for (size_t i = 0; i < server.size(); ++i) {
      const auto& entry = server[i];
      // A repeated name keeps its flag at 0, even if its hash differs from the first line's.
      if (!seen.insert(entry.name).second) continue;
      auto found = localHash.find(entry.name);
      bool listed = found != localHash.end() && found->second == entry.hash;
      fetch[i] = !listed || !LooksIntact(JoinPath(abFolder, entry.name), entry.size);
    }
  }
  size_t kept = 0;
  for (size_t i = 0; i < server.size(); ++i) {
    if (!fetch[i]) continue;
    // Closes the gaps in order: flags 0, 1, 1 move entries 1 and 2 to places 0 and 1, and `kept`
    // ends at 2. The test avoids moving an entry onto itself.
    if (kept != i) server[kept] = std::move(server[i]);
    ++kept;
  }
  server.resize(kept);
  return server;
}

int RemoveLeftovers(const std::string& abFolder, const std::vector<FileEntry>& entries, const std::string& root) {
  // Parts are few; the entries may be a million. Collect the parts first and
  // look for the entries they belong to after.
  std::unordered_set<std::string> parts;
  int removed = 0;
  std::error_code error;
  std::filesystem::recursive_directory_iterator walk(abFolder, error);
  for (const std::filesystem::recursive_directory_iterator end; !error && walk != end; walk.increment(error)) {
    std::error_code ignored;
    // is_regular_file follows links, so links need a test of their own to be left alone.
    if (!walk->is_regular_file(ignored) || walk->is_symlink(ignored)) continue;
    const auto name = walk->path().filename().string();
    if (FileKit::IsTemporaryPath(name)) {
      if (std::filesystem::remove(walk->path(), ignored)) ++removed;
    } else if (IsPartName(name)) {
      parts.insert(walk->path().lexically_normal().string());
    }
  }
  if (parts.empty()) return removed;
  // Names such as "./x" reach the folder under another spelling.
  for (const auto& entry : entries) {
    // Both sides are normalised the same way, since the set compares plain text.
    auto kept = parts.find(std::filesystem::path(PartPathFor(LayoutOf(entry, root, abFolder), entry)).lexically_normal().string());
    if (kept != parts.end()) parts.erase(kept);
  }
  // What is left in the set belongs to none of the entries.
  for (const auto& part : parts) {
    std::error_code ignored;
    if (std::filesystem::remove(part, ignored)) ++removed;
  }
  return removed;
}

}  // namespace brio::upgrade
