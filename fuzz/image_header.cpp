// Texture files from outside: PNG and JPEG headers.
#include <cstddef>
#include <cstdint>
#include <span>

#include <brio/engine/content/image_header.h>
#include <brio/engine/error.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    auto header = brio::engine::ReadImageHeader(std::span(data, size));
    // An accepted header must have nonzero width and height, so a zero in either traps, while a
    // brio::Error counts as a proper refusal.
    if (header.width == 0 || header.height == 0) __builtin_trap();
  } catch (const brio::Error&) {
  }
  return 0;
}
