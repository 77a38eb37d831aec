#pragma once
// zlib streams (RFC 1950: deflate with a 2-byte header and an Adler-32
// trailer) in memory. Pack writes at zlib's default level. Unpack reads
// exactly one stream and fails with brio::Error on corrupt or truncated data
// and on bytes after the stream's end.
#include <cstdint>
#include <span>
#include <vector>

namespace brio {

class ZlibStream {
 public:
  static std::vector<uint8_t> Pack(std::span<const uint8_t> bytes);
  static std::vector<uint8_t> Unpack(std::span<const uint8_t> packed);
};

}  // namespace brio
