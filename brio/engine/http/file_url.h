#pragma once
// The address under which a web request reads a local file: "file://" and
// the absolute path, percent-encoded where a URL needs it. A location that is
// already an address (it holds "://", as a packaged data folder may on some
// platforms) is kept as it is.
#include <string>

namespace brio::engine {

std::string FileUrl(const std::string& path);

}  // namespace brio::engine
