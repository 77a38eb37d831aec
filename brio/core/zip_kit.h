#pragma once
// ZipKit: unpacking LZMA-alone bytes in memory (the boot sequence's metadata
// images and code module).
#include <cstdint>
#include <optional>
#include <vector>

namespace brio {

class ZipKit {
 public:
  // The unpacked bytes; none (and an exception in the log) when `source` is
  // not a valid LZMA-alone stream.
  static std::optional<std::vector<uint8_t>> UncompressLZMA(const std::vector<uint8_t>& source);
};

}  // namespace brio
