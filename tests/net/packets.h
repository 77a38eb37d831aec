#pragma once
// Game-server packets for the tests: payloads of varied sizes, the byte
// stream that carries them (a 4-byte little-endian length before each), and
// that stream cut into messages.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace brio::test {

// `count` payloads of 1 to `longest` bytes, the same for the same seed.
std::vector<std::vector<uint8_t>> SamplePackets(size_t count, size_t longest, uint32_t seed);
// The packets as one stream of length prefixes and payloads.
std::vector<uint8_t> Frame(const std::vector<std::vector<uint8_t>>& packets);
// One length prefix.
std::vector<uint8_t> LengthPrefix(int32_t length);
// `stream` cut before each of the offsets in `cuts` (ascending; those past
// the end are ignored): the messages that carry it.
std::vector<std::vector<uint8_t>> SplitAt(const std::vector<uint8_t>& stream, const std::vector<size_t>& cuts);

}  // namespace brio::test
