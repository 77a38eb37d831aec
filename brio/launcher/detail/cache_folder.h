#pragma once
// The update's own files in the cache folder (the parts of downloads, the
// leftovers of runs cut short) and what it learns of the cache files from
// their length alone.
#include <cstdint>
#include <string>
#include <vector>

#include <brio/launcher/file_index.h>

namespace brio::upgrade {

// The file an entry's download collects in until it is whole:
// "<downloaded>.~<hash>.part". Named from the entry, so that an attempt of
// this run or of the next resumes it, and a part of other content is never
// taken for it.
std::string PartPathFor(const EntryLayout& layout, const FileEntry& entry);

// Whether the cache file can be whole as far as its length tells: a regular
// file (not a link, not a folder) of `size` bytes. One lstat.
bool LooksIntact(const std::string& file, int64_t size);

// The server entries to fetch, in server order: the new ones and those of
// another hash than the first local entry of their name (ChangedEntries),
// and those the cache lists under the same hash whose file does not
// LooksIntact (deleted, emptied, truncated, replaced by a folder). A name
// the server lists twice is fetched once, for its first line.
std::vector<FileEntry> EntriesToFetch(const std::vector<FileEntry>& locals, std::vector<FileEntry> server, const std::string& abFolder);

// Removes what runs cut short left under the cache folder: FileKit's
// temporary files and the parts of downloads other than those of `entries`
// (fetched from `root`). The number removed.
int RemoveLeftovers(const std::string& abFolder, const std::vector<FileEntry>& entries, const std::string& root);

}  // namespace brio::upgrade
