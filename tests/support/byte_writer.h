#pragma once
// Appending integers and four-letter tags to a byte vector, for the sample
// files tests make in memory (WAVE, PNG, …).
#include <cstdint>
#include <vector>

namespace brio::test {

inline void PutLittle(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline void PutBig32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Byte by byte: GCC 12 misreads a range insert of a literal's four bytes as
// an overflow (-Wstringop-overflow).
inline void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace brio::test
