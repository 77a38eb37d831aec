/*
 * Turns index text into entries and back, and decides which entries are fetched and where they go.
 * Both parsers only cut lines and leave the fields to one shared routine, so a line means the same
 * in either index. The comparison and the two filters keep the order of the list they are given
 * and work on copies, so they can be chained. Nothing is remembered between calls; outside its
 * arguments the code touches just the log and, for links, the cache folder.
 */
#include <brio/launcher/file_index.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include <brio/core/log.h>
#include <brio/launcher/detail/path_join.h>

namespace brio::upgrade {
namespace {

constexpr std::string_view kManifestName = "ABManifest.abmanifest";

// The parts are views into `text`, which must outlive them. There is always at least one part, and
// empty ones are kept: "a||5" gives "a", "" and "5", so a missing hash does not shift the size
// into its place.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    auto end = text.find(separator, start);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

std::optional<int32_t> ParseSize(std::string_view text) {
  int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars reads a minus sign and stops quietly at the first character that does not fit, so
  // both need their own test: "-5" fails as negative, "12x" because the end was not reached, and
  // "2147483648" with a range error.
  if (error != std::errc() || end != text.data() + text.size() || text.empty() || value < 0) return std::nullopt;
  return value;
}

// The entry of one line of at least three fields, appended to `entries`.
void ParseLine(std::string_view line, std::vector<FileEntry>& entries) {
  auto fields = Split(line, '|');
  if (fields.size() < 3) return;
  auto size = ParseSize(fields[2]);
  if (!size) {
    Log::Error("Skip file index line with a bad size:", std::string(line));
    return;
  }
  // The fields are copied out of the text here, so the entries may outlive it. Name and hash are
  // taken as they are, even empty; judging them is left to the Refuse functions.
  entries.push_back({std::string(fields[0]), std::string(fields[1]), *size});
}

// The paths, relative to `folder` and with "/" between segments, of the
// symbolic links under it. Links are listed, not followed.
std::unordered_set<std::string> LinksUnder(const std::filesystem::path& folder) {
  std::unordered_set<std::string> links;
  std::error_code error;
  // With an error code the walk does not throw: a cache folder that does not exist yet gives an
  // empty set.
  std::filesystem::recursive_directory_iterator walk(folder, error);
  for (const std::filesystem::recursive_directory_iterator end; !error && walk != end; walk.increment(error)) {
    std::error_code ignored;
    if (walk->is_symlink(ignored)) links.insert(walk->path().lexically_relative(folder).generic_string());
  }
  return links;
}

// Whether a name that passed the text rules leads through a link. A link
// in the name's own place is no way out: the new file is renamed over it,
// which replaces the link itself.
bool ThroughLink(std::string_view name, const std::unordered_set<std::string>& links) {
  if (links.empty()) return false;
  std::string path;
  for (auto segment : Split(name, '/')) {
    if (segment.empty() || segment == ".") continue;
    // Tested before the segment is added, so `path` holds just the folders above it: "a/b/c.ab"
    // looks up "", "a" and "a/b", never the full name. Dropping empty and "." segments turns
    // "a//./b" into "a/b", the form in which the links were stored.
    if (links.contains(path)) return true;
    if (!path.empty()) path += '/';
    path += segment;
  }
  return false;
}

bool IsMd5Hex(std::string_view hash) {
  return hash.size() == 32 && std::all_of(hash.begin(), hash.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

std::vector<FileEntry> ParseServerIndex(std::string_view text) {
  std::vector<FileEntry> entries;
  for (size_t start = 0;;) {
    // Only the pair ends a line. In a text with bare LF ends, "a|h|5\nb|h|6" is one line whose
    // third field is "5\nb", so it is skipped as a bad size.
    auto end = text.find("\r\n", start);
    if (end == std::string_view::npos) {
      ParseLine(text.substr(start), entries);
      return entries;
    }
    ParseLine(text.substr(start, end - start), entries);
    start = end + 2;
  }
}

std::vector<FileEntry> ParseCacheIndex(std::string_view text) {
  std::vector<FileEntry> entries;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    ParseLine(text.substr(start, i - start), entries);
    // Steps over the LF of a CR LF pair, so that the next line starts after both.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  ParseLine(text.substr(start), entries);
  return entries;
}

std::string FormatFileIndex(const std::vector<FileEntry>& entries) {
  // Written every few entries during an update: one allocation, no
  // temporaries per line.
  constexpr size_t kSizeDigits = 20;
  size_t length = 0;
  // The 3 stands for the two bars and the LF. An int32_t needs at most 11 characters, so the sum
  // is an upper bound and the appends below do not reallocate.
  for (const auto& entry : entries) length += entry.name.size() + entry.hash.size() + kSizeDigits + 3;
  std::string text;
  text.reserve(length);
  char digits[kSizeDigits + 1];
  for (const auto& entry : entries) {
    text += entry.name;
    text += '|';
    text += entry.hash;
    text += '|';
    const auto written = std::to_chars(digits, digits + sizeof digits, entry.size);
    // to_chars writes no terminating zero; the end pointer it returns marks the digits.
    text.append(digits, written.ptr);
    text += '\n';
  }
  return text;
}

std::vector<FileEntry> ChangedEntries(const std::vector<FileEntry>& locals, const std::vector<FileEntry>& server) {
  // The views borrow from `locals`, which outlives the map. With no local entries every server
  // entry counts as changed; a differing size alone does not count.
  std::unordered_map<std::string_view, std::string_view> localHash;
  for (const auto& local : locals) localHash.emplace(local.name, local.hash);  // the first of a name wins
  std::vector<FileEntry> changed;
  for (const auto& entry : server) {
    auto found = localHash.find(entry.name);
    if (found == localHash.end() || found->second != entry.hash) changed.push_back(entry);
  }
  return changed;
}

std::string UnsafeNameReason(const std::string& name) {
  if (name.empty()) return "empty name";
  if (name.front() == '/') return "absolute path";
  if (name.find('\\') != std::string::npos) return "backslash";
  // Unsigned, because where char is signed the bytes of UTF-8 text above 0x7f would be negative
  // and fail as control characters.
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f) return "control character";
  }
  bool named = false;
  for (auto segment : Split(name, '/')) {
    // Only a whole segment counts: "a..b/c" passes, "a/../c" does not.
    if (segment == "..") return "\"..\" segment";
    if (!segment.empty() && segment != ".") named = true;
  }
  if (!named) return "names the folder itself";
  return "";
}

std::vector<FileEntry> RefuseUnsafeNames(std::vector<FileEntry> entries, const std::filesystem::path& abFolder) {
  const auto links = LinksUnder(abFolder);
  std::erase_if(entries, [&](const FileEntry& entry) {
    auto reason = UnsafeNameReason(entry.name);
    // Links are looked up only for names that passed the text rules, since ThroughLink does not
    // resolve "..".
    if (reason.empty() && ThroughLink(entry.name, links)) reason = "leads through a link in the cache folder";
    if (reason.empty()) return false;
    Log::Error("Refuse unsafe file name", entry.name, "(" + reason + ")");
    return true;
  });
  return entries;
}

std::vector<FileEntry> RefuseMalformedHashes(std::vector<FileEntry> entries) {
  std::erase_if(entries, [](const FileEntry& entry) {
    if (IsMd5Hex(entry.hash)) return false;
    Log::Error("Refuse file index entry", entry.name, "(the hash is not 32 lower-case hex digits)");
    return true;
  });
  return entries;
}

// The manifest needs its exception because its own extension contains ".ab".
bool IsBundle(const std::string& name) { return name.find(".ab") != std::string::npos && !name.ends_with(kManifestName); }

// With root "R" and folder "C", "ui/a.ab" gives the address "R/ui/a.ab.zip", the download
// "C/ui/a.ab.zip" and the file "C/ui/a.ab". For a plain entry the download and the file are the
// same path.
EntryLayout LayoutOf(const FileEntry& entry, const std::string& root, const std::string& abFolder) {
  EntryLayout layout;
  layout.bundle = IsBundle(entry.name);
  auto sent = layout.bundle ? entry.name + ".zip" : entry.name;
  layout.address = JoinPath(root, sent);
  layout.downloaded = JoinPath(abFolder, sent);
  layout.file = JoinPath(abFolder, entry.name);
  return layout;
}

}  // namespace brio::upgrade
