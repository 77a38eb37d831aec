/*
 * Makes repeatable random payloads, joins them into a length-prefixed stream and cuts that stream
 * at chosen offsets, which may fall inside a prefix or a payload.
 */
#include "net/packets.h"

#include <random>

namespace brio::test {

std::vector<std::vector<uint8_t>> SamplePackets(size_t count, size_t longest, uint32_t seed) {
  std::mt19937 random(seed);
  // The lower bound of 1 rules out empty payloads; `longest` must be at least 1 for the range to
  // be valid.
  std::uniform_int_distribution<size_t> size(1, longest);
  std::vector<std::vector<uint8_t>> packets(count);
  for (auto& packet : packets) {
    packet.resize(size(random));
    for (auto& byte : packet) byte = static_cast<uint8_t>(random());
  }
  return packets;
}

std::vector<uint8_t> LengthPrefix(int32_t length) {
  // Unsigned, so a negative length keeps its bit pattern through the shifts. 258 gives the bytes
  // 2, 1, 0, 0.
  auto value = static_cast<uint32_t>(length);
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
          static_cast<uint8_t>(value >> 24)};
}

std::vector<uint8_t> Frame(const std::vector<std::vector<uint8_t>>& packets) {
  std::vector<uint8_t> stream;
  for (const auto& packet : packets) {
    auto prefix = LengthPrefix(static_cast<int32_t>(packet.size()));
    stream.insert(stream.end(), prefix.begin(), prefix.end());
    stream.insert(stream.end(), packet.begin(), packet.end());
  }
  return stream;
}

std::vector<std::vector<uint8_t>> SplitAt(const std::vector<uint8_t>& stream, const std::vector<size_t>& cuts) {
  std::vector<std::vector<uint8_t>> messages;
  size_t begin = 0;
  for (size_t cut : cuts) {
    // Skips cuts that would make an empty message: ten bytes cut at 0, 4, 4 and 12 give messages
    // of 4 and 6 bytes.
    if (cut <= begin || cut >= stream.size()) continue;
    messages.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(begin), stream.begin() + static_cast<std::ptrdiff_t>(cut));
    begin = cut;
  }
  messages.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(begin), stream.end());
  return messages;
}

}  // namespace brio::test
