// Any bytes as a zlib stream.
#include <cstddef>
#include <cstdint>
#include <span>

#include <brio/core/zlib_stream.h>
#include <brio/engine/error.h>

// Unpacks the input and drops the result; a brio::Error is an accepted outcome, any other
// exception escapes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    brio::ZlibStream::Unpack(std::span<const uint8_t>(data, size));
  } catch (const brio::Error&) {
  }
  return 0;
}
