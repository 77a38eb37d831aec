#pragma once
// The format of a RIFF/WAVE file, read from its chunks: the "fmt " chunk
// gives channels, rate and sample size, the "data" chunk the samples.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace brio::engine {

struct WaveFormat {
  uint16_t encoding;  // 1 integer PCM, 3 IEEE float, 0xFFFE extensible
  uint16_t channels;
  uint32_t frequency;  // sample frames per second
  uint16_t bitsPerSample;
  uint32_t samples;  // sample frames in the data chunk
  size_t dataOffset;  // where the samples begin in the file
  size_t dataSize;
  bool isFloat;  // IEEE float samples (plain or extensible), else integers

  // Seconds of sound: samples / frequency.
  float length() const { return static_cast<float>(static_cast<double>(samples) / frequency); }
};

// Fails with brio::Error saying what is wrong when the bytes are no
// well-formed WAVE file of a sample encoding we play.
WaveFormat ReadWaveFormat(std::span<const uint8_t> bytes);

// The data chunk's samples as interleaved floats in -1..1 (8-bit samples are
// unsigned, wider integers signed, floats taken as they are and clamped).
// `bytes` is the file that `format` was read from.
std::vector<float> ReadWaveSamples(const WaveFormat& format, std::span<const uint8_t> bytes);

}  // namespace brio::engine
