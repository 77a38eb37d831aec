#pragma once
// The outcome of the update check.
#include <cstdint>

namespace brio {

enum class CheckUpdateResult : int32_t {
  Failure = -1,       // the server's version file was not read
  NoUpdate = 0,       // same major and minor version, the server's build is not newer
  AssetsUpdate = 1,   // same major and minor version, the server's build is newer
  HasNewVersion = 2,  // major or minor version differ: a new package is needed
};

}  // namespace brio
