// Sound files from outside: RIFF/WAVE chunks.
#include <cstddef>
#include <cstdint>
#include <span>

#include <brio/engine/content/wave_format.h>
#include <brio/engine/error.h>

// Any bytes go to ReadWaveFormat: it must throw brio::Error or return a sample range that ends
// within the input and a nonzero frequency.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    auto format = brio::engine::ReadWaveFormat(std::span(data, size));
    if (format.dataOffset + format.dataSize > size || format.frequency == 0) __builtin_trap();
  } catch (const brio::Error&) {
  }
  return 0;
}
