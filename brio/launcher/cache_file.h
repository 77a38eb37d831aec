#pragma once
// Replacing files of the local cache. New content is written to a temporary
// file in the same folder and then renamed over the old file in one step:
// a reader that has the old file open keeps its bytes, and no reader ever
// sees a half-written file, even when the application dies mid-write.
#include <cstdint>
#include <string>
#include <vector>

namespace brio::upgrade {

// A fresh file name beside `file`, never handed out twice in a process.
std::string TemporaryPathFor(const std::string& file);

// Renames `temporary` over `file` (creating its folder). On failure the
// reason is logged, the temporary removed and false returned.
bool ReplaceFile(const std::string& temporary, const std::string& file);

// Writes `bytes` (or `text`, UTF-8) through a temporary beside `file` and
// renames it over `file`; false (logged) on failure, the old file intact.
bool WriteReplacing(const std::string& file, const std::vector<uint8_t>& bytes);
bool WriteReplacing(const std::string& file, const std::string& text);

}  // namespace brio::upgrade
