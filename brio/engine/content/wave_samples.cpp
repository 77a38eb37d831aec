// WAVE sample data to floats.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <brio/engine/content/wave_format.h>

namespace brio::engine {
namespace {

// NaN is handled first because std::clamp would hand it through; infinities become -1 or 1.
float Clamped(double value) {
  if (std::isnan(value)) return 0.0f;
  return static_cast<float>(std::clamp(value, -1.0, 1.0));
}

}  // namespace

// Relies on the checks of ReadWaveFormat: the data lies inside these bytes, and the width is 1 to
// 4 for integers, 4 or 8 for floats.
std::vector<float> ReadWaveSamples(const WaveFormat& format, std::span<const uint8_t> bytes) {
  const size_t width = format.bitsPerSample / 8;
  const size_t count = static_cast<size_t>(format.samples) * format.channels;
  std::span<const uint8_t> data = bytes.subspan(format.dataOffset, count * width);
  std::vector<float> samples(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* at = &data[i * width];
    if (format.isFloat) {
      if (width == 4) {
        float value;
        // Copied bytewise because the data may not be aligned for a float.
        std::memcpy(&value, at, 4);
        samples[i] = Clamped(value);
      } else {
        double value;
        std::memcpy(&value, at, 8);
        samples[i] = Clamped(value);
      }
      continue;
    }
    switch (width) {
      // Silence is 128, so 0 gives -1 and 255 gives about 0.992.
      case 1: samples[i] = (static_cast<float>(at[0]) - 128.0f) / 128.0f; break;
      // The cast to int16_t restores the sign: 0x8000 becomes -32768 and gives -1.
      case 2: samples[i] = static_cast<float>(static_cast<int16_t>(at[0] | (at[1] << 8))) / 32768.0f; break;
      case 3: {
        // Placing the three bytes at the top of the 32 bits puts their sign bit in place. FF FF FF
        // becomes -256, and the exact division by 256 gives -1.
        int32_t value = static_cast<int32_t>((uint32_t{at[0]} << 8) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 24));
        samples[i] = static_cast<float>(value / 256) / 8388608.0f;
        break;
      }
      default: {
        int32_t value = static_cast<int32_t>(uint32_t{at[0]} | (uint32_t{at[1]} << 8) | (uint32_t{at[2]} << 16) |
                                             (uint32_t{at[3]} << 24));
        samples[i] = static_cast<float>(static_cast<double>(value) / 2147483648.0);
        break;
      }
    }
  }
  return samples;
}

}  // namespace brio::engine
