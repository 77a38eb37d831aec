#pragma once
// Readable index entries in assertion messages.
#include <ostream>

#include <brio/launcher/file_index.h>

namespace brio::upgrade {

inline void PrintTo(const FileEntry& entry, std::ostream* out) { *out << entry.name << "|" << entry.hash << "|" << entry.size; }

}  // namespace brio::upgrade
