#pragma once
// The file index of the hot update: the list of files under an "AB" folder
// with their MD5 hashes and sizes, as the content server publishes it
// ("files.txt", CR LF line ends) and as the cache keeps it (LF line ends),
// and the decisions made from it: which entries changed, which names are
// safe to write, and where each entry is fetched from and written to.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace brio::upgrade {

struct FileEntry {
  std::string name;  // path relative to the "AB" folder
  std::string hash;  // MD5 of the final (unpacked) content, 32 lower-case hex digits
  int32_t size = 0;  // bytes, for progress accounting only

  bool operator==(const FileEntry&) const = default;
};

// The server's index: lines end at CR LF; each line is name|hash|size.
// Lines with fewer than three fields are skipped (so is the empty line after
// a final CR LF); fields after the third are ignored. A size that is not a
// non-negative 32-bit decimal number is logged as an error and its line
// skipped, so that one bad line cannot stop the update.
std::vector<FileEntry> ParseServerIndex(std::string_view text);

// The cache's index: as the server's, except that CR, LF and CR LF all end
// a line.
std::vector<FileEntry> ParseCacheIndex(std::string_view text);

// The cache's index text: name|hash|size, each line ended by LF.
std::string FormatFileIndex(const std::vector<FileEntry>& entries);

// The server entries whose name is not in `locals`, or whose hash differs
// from the first local entry of that name, in server order.
std::vector<FileEntry> ChangedEntries(const std::vector<FileEntry>& locals, const std::vector<FileEntry>& server);

// Why the entry name may not be written under a cache folder, by the text
// alone, or "" when it may: an empty, absolute or dot-only name, a ".."
// segment, a backslash, or a control character (which would break the
// index's lines). Such a name, once it passes, stays inside the folder unless
// the folder holds a link on its way (see RefuseUnsafeNames).
std::string UnsafeNameReason(const std::string& name);

// `entries` without those whose names are unsafe: by the text rules above,
// or because the name leads through a symbolic link inside `abFolder`,
// which could point anywhere (a link in the name's own place is replaced,
// not followed). The folder is walked once for its
// links, so the cost does not grow with the file system's work per name.
// Each refused entry is logged as an error.
std::vector<FileEntry> RefuseUnsafeNames(std::vector<FileEntry> entries, const std::filesystem::path& abFolder);

// `entries` without those whose hash is not 32 lower-case hexadecimal
// digits: no content can ever match such a hash, so fetching the entry would
// never end. Each refused entry is logged as an error.
std::vector<FileEntry> RefuseMalformedHashes(std::vector<FileEntry> entries);

// A bundle: the name contains ".ab" and does not end with
// "ABManifest.abmanifest". Bundles travel LZMA-packed under name + ".zip".
bool IsBundle(const std::string& name);

// Where an entry comes from and goes to.
struct EntryLayout {
  bool bundle = false;
  std::string address;     // server address to GET
  std::string downloaded;  // file the body is written to
  std::string file;        // final file, the one that is hashed
};
EntryLayout LayoutOf(const FileEntry& entry, const std::string& root, const std::string& abFolder);

}  // namespace brio::upgrade
