#include "content_server/http_date.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

namespace brio::tools {

std::string FormatHttpDate(std::chrono::system_clock::time_point time) {
  // fmt formats a broken-down time in the C locale, which is what HTTP
  // requires (English day and month names whatever the process locale is).
  return fmt::format("{:%a, %d %b %Y %H:%M:%S} GMT", fmt::gmtime(std::chrono::system_clock::to_time_t(time)));
}

std::string LastModified(const std::filesystem::path& file) {
  auto written = std::filesystem::last_write_time(file);
  return FormatHttpDate(std::chrono::file_clock::to_sys(written));
}

}  // namespace brio::tools
