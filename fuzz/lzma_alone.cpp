// Any bytes as an LZMA-alone file: header and stream as they come.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <span>

#include <brio/core/lzma_alone.h>
#include <brio/engine/error.h>

namespace {

// Keeps one input from producing gigabytes of output: the decoder's work
// is what is being tested, not the machine's memory.
constexpr size_t kOutputLimit = 1u << 20;
// Headers that make the decoder reserve a dictionary above this are left
// out: each would cost the sanitizer a long mapping while testing nothing new.
constexpr uint64_t kDictionaryLimit = 16u << 20;

uint64_t LittleEndian(const uint8_t* bytes, int count) {
  uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= brio::LzmaAlone::kHeaderSize) {
    uint64_t dictionary = LittleEndian(data + 1, 4);
    uint64_t stated = LittleEndian(data + 5, 8);
    if ((stated == UINT64_MAX ? dictionary : std::min(dictionary, stated)) > kDictionaryLimit) return 0;
  }
  size_t produced = 0;
  try {
    brio::LzmaAlone::Unpack(std::span<const uint8_t>(data, size), [&](std::span<const uint8_t> bytes) {
      produced += bytes.size();
      if (produced > kOutputLimit) throw brio::Error("output limit");
    });
  } catch (const brio::Error&) {
  }
  return 0;
}
