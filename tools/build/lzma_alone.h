#pragma once
// LZMA-alone packing for the server's ".zip" copies of the bundles: 5
// property bytes, the unpacked size as 8 little-endian bytes, the LZMA1
// data. The size is always written, so unpackers can preallocate.
#include <cstdint>
#include <span>
#include <vector>

namespace brio::build {

// Deterministic: the same bytes always pack to the same stream.
std::vector<uint8_t> PackLzmaAlone(std::span<const uint8_t> bytes);

}  // namespace brio::build
