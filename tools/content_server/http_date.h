#pragma once
// HTTP dates (the IMF-fixdate form: "Sun, 06 Nov 1994 08:49:37 GMT").
#include <chrono>
#include <filesystem>
#include <string>

namespace brio::tools {

std::string FormatHttpDate(std::chrono::system_clock::time_point time);
// The modification time of `file` as an HTTP date.
std::string LastModified(const std::filesystem::path& file);

}  // namespace brio::tools
