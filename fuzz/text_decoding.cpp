// Any bytes as the content of a text file.
#include <cstddef>
#include <cstdint>
#include <span>

#include <brio/core/text_decoding.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  brio::DecodeText(std::span<const uint8_t>(data, size));
  return 0;
}
