#pragma once
// Sounds for tests, made in memory: sine tones as samples, as PCM WAVE files
// and as Ogg Vorbis streams (encoded with libvorbisenc).
#include <cstdint>
#include <vector>

namespace brio::test {

// Interleaved samples of a sine tone, the same in every channel.
std::vector<float> Tone(float hertz, float seconds, float amplitude, int channels = 1, int rate = 44100);
// A 16-bit PCM WAVE file of those samples.
std::vector<uint8_t> ToneWave(float hertz, float seconds, float amplitude, int channels = 1, int rate = 44100);
// An Ogg Vorbis stream of interleaved samples (variable bit rate, quality 0.5).
std::vector<uint8_t> EncodeVorbis(const std::vector<float>& samples, int channels, int rate);

}  // namespace brio::test
