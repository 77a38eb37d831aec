#pragma once
// Ogg Vorbis streams to samples, through libvorbisfile.
#include <cstdint>
#include <span>
#include <vector>

namespace brio::engine {

struct DecodedSound {
  int channels = 0;
  int frequency = 0;
  std::vector<float> samples;  // interleaved, -1..1
};

// The most samples (all channels together) a clip may decode to, from
// either encoding: ten minutes of 48 kHz stereo. Longer sounds are music for
// streaming, not clips.
inline constexpr size_t kMaxDecodedSamples = size_t{48000} * 2 * 600;

// Decodes a whole Ogg Vorbis stream held in memory. Fails with brio::Error
// saying what is wrong for bytes that are no Vorbis stream, a damaged
// stream, chained streams whose channel counts or rates differ, or one that
// decodes to more than kMaxDecodedSamples.
DecodedSound DecodeVorbis(std::span<const uint8_t> bytes);

}  // namespace brio::engine
