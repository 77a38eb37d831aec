// Sound clips decoded from the files games ship: PCM WAVE and Ogg Vorbis.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <brio/engine/content/sound_clip.h>
#include <brio/engine/error.h>
#include "support/sound_samples.h"

namespace brio::engine {
namespace {

// Sign changes per second of the first channel: twice the tone's pitch.
double Crossings(const SoundClip& clip) {
  auto pcm = clip.pcm();
  int changes = 0;
  // Samples are interleaved, so stepping by the channel count stays on the first channel. Starting
  // one frame in gives each sample visited a predecessor.
  for (size_t i = static_cast<size_t>(clip.channels()); i < pcm.size(); i += static_cast<size_t>(clip.channels())) {
    // Zero counts as positive, so passing through an exact 0 from below is one change, not two.
    if ((pcm[i - static_cast<size_t>(clip.channels())] < 0.0f) != (pcm[i] < 0.0f)) ++changes;
  }
  // A 440 Hz tone lasting half a second changes sign about 440 times, and 440 / 0.5 gives 880.
  return changes / static_cast<double>(clip.length());
}

float Peak(const SoundClip& clip) {
  float peak = 0.0f;
  for (float sample : clip.pcm()) peak = std::max(peak, std::fabs(sample));
  return peak;
}

TEST(SoundClipTest, WaveAndVorbisDecodeToTheSameTone) {
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    SoundEncoding encoding;
    int channels;
  };
  const Case cases[] = {
      {"wave mono", test::ToneWave(440.0f, 0.5f, 0.8f, 1), SoundEncoding::Wave, 1},
      {"wave stereo", test::ToneWave(440.0f, 0.5f, 0.8f, 2), SoundEncoding::Wave, 2},
      {"vorbis mono", test::EncodeVorbis(test::Tone(440.0f, 0.5f, 0.8f, 1), 1, 44100), SoundEncoding::Vorbis, 1},
      {"vorbis stereo", test::EncodeVorbis(test::Tone(440.0f, 0.5f, 0.8f, 2), 2, 44100), SoundEncoding::Vorbis, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The name has no extension, so the encoding has to be told from the bytes.
    SoundClip clip("Assets/Sound/tone", c.file);
    EXPECT_EQ(clip.encoding(), c.encoding);
    EXPECT_EQ(clip.channels(), c.channels);
    EXPECT_EQ(clip.frequency(), 44100);
    EXPECT_NEAR(clip.length(), 0.5f, 1e-3f);
    // The tolerances leave room for Vorbis being lossy; 10 crossings a second is 5 sign changes
    // over half a second.
    EXPECT_NEAR(Peak(clip), 0.8f, 0.03f);
    EXPECT_NEAR(Crossings(clip), 880.0, 10.0);
  }
}

TEST(SoundClipTest, WaveSampleEncodingsScaleToTheUnitRange) {
  // One frame of the most negative, zero and the most positive sample of each encoding.
  auto wave = [](uint16_t format, uint16_t bits, std::vector<uint8_t> data) {
    // The RIFF size in bytes 4 to 7 stays zero, so these cases pass only if the decoder does not
    // rely on it.
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0};
    auto put = [&](uint32_t value, int bytes) {
      // Lowest byte first, as WAVE requires: put(8000, 4) appends 0x40, 0x1F, 0, 0.
      for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    // Format, channels, sample rate, bytes per second, bytes per frame, bits per sample. With one
    // channel a frame is bits / 8 bytes, so 24 bits give 24000 bytes a second in frames of 3.
    put(format, 2), put(1, 2), put(8000, 4), put(8000u * bits / 8, 4), put(bits / 8, 2), put(bits, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put(static_cast<uint32_t>(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    return out;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
  };
  // 8-bit samples are unsigned with 0x80 as their zero; the wider integers are signed, so the
  // 16-bit bytes 0x00, 0x80 mean -32768.
  const Case cases[] = {
      {"8-bit unsigned", wave(1, 8, {0x00, 0x80, 0xFF})},
      {"16-bit", wave(1, 16, {0x00, 0x80, 0, 0, 0xFF, 0x7F})},
      {"24-bit", wave(1, 24, {0, 0, 0x80, 0, 0, 0, 0xFF, 0xFF, 0x7F})},
      {"32-bit", wave(1, 32, {0, 0, 0, 0x80, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F})},
      // -1.5 is clamped to -1.
      {"32-bit float", wave(3, 32, {0, 0, 0xC0, 0xBF, 0, 0, 0, 0, 0, 0, 0x80, 0x3F})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundClip clip("clip", c.file);
    ASSERT_EQ(clip.samples(), 3);
    EXPECT_FLOAT_EQ(clip.pcm()[0], -1.0f);
    EXPECT_FLOAT_EQ(clip.pcm()[1], 0.0f);
    // The positive end falls one step short: dividing by 128 takes -128 to exactly -1 but 127 to
    // 0.9922, which misses 1 by 0.0078, just inside 1/127.
    EXPECT_NEAR(clip.pcm()[2], 1.0f, 1.0f / 127.0f);
  }
}

TEST(SoundClipTest, DamagedOrUnknownBytesAreRefusedWithTheReason) {
  std::vector<uint8_t> vorbis = test::EncodeVorbis(test::Tone(440.0f, 0.2f, 0.5f), 1, 44100);
  std::vector<uint8_t> headersOnly(vorbis.begin(), vorbis.begin() + 60);
  std::vector<uint8_t> tooFast = test::ToneWave(440.0f, 0.01f, 0.5f);
  // Bytes 24 to 27 hold the sample rate, lowest byte first, making 0xFF001F40. Read as a signed
  // 32-bit number it would be negative, so the expected message also shows that it is taken as
  // unsigned.
  tooFast[24] = 0x40, tooFast[25] = 0x1F, tooFast[26] = 0x00, tooFast[27] = 0xFF;  // 4278198080 Hz
  std::vector<uint8_t> notVorbis = {'O', 'g', 'g', 'S'};
  notVorbis.resize(200, 0);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"empty", {}, "neither a RIFF/WAVE file nor an Ogg Vorbis stream"},
      {"text", {'h', 'e', 'l', 'l', 'o'}, "neither a RIFF/WAVE file nor an Ogg Vorbis stream"},
      {"cut Vorbis headers", headersOnly, "Ogg"},
      {"Ogg page of zeros", notVorbis, "Ogg"},
      {"absurd sample rate", tooFast, "sample rate of 4278198080 Hz"},
      {"RIFF without WAVE", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}, "not a RIFF/WAVE file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      SoundClip clip("Assets/Sound/bad.ogg", c.bytes);
      // Reached only when the constructor did not throw. It fails the case without leaving the
      // loop, so the remaining cases still run.
      ADD_FAILURE() << "decoded";
    } catch (const Error& error) {
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace brio::engine
