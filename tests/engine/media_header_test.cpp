/*
 * Feeds sample images and sound files, whole and damaged, to the header readers and checks what
 * they report. Good samples come from the Make functions with known sizes and formats, and the
 * fields read back must match them. For the bad ones a small edit is made to a copy of a good
 * sample, so that one fault at a time is met, and the reader's error text must name that fault.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include <brio/engine/content/image_header.h>
#include <brio/engine/content/wave_format.h>
#include "support/media_samples.h"
#include "support/error_message.h"

namespace brio::engine {
namespace {

using Bytes = std::vector<uint8_t>;

// Takes the bytes by value, so the edit touches this copy and the sample passed in can be built
// afresh for each case.
Bytes Damaged(Bytes bytes, const std::function<void(Bytes&)>& damage) {
  damage(bytes);
  return bytes;
}

// One rejected input. The message need only occur somewhere in the error text, so the rest of the
// wording may change.
struct BadInput {
  const char* label;
  Bytes bytes;
  const char* message;
};

TEST(ImageHeader, ReadsPngAndJpegSizes) {
  struct Case {
    const char* label;
    Bytes bytes;
    ImageFormat format;
    uint32_t width, height;
  };
  // The last two arguments of MakePng are colour type and bit depth: 0 with 1 is one-bit grey, 3
  // with 4 a palette of four-bit indices. 65535 is the largest size that fits JPEG's 16-bit
  // fields.
  const Case cases[] = {
      {"png rgba", test::MakePng(640, 480), ImageFormat::Png, 640, 480},
      {"png grey 1 bit", test::MakePng(1, 1, 0, 1), ImageFormat::Png, 1, 1},
      {"png palette", test::MakePng(7, 3, 3, 4), ImageFormat::Png, 7, 3},
      {"jpeg", test::MakeJpeg(320, 200), ImageFormat::Jpeg, 320, 200},
      {"jpeg max", test::MakeJpeg(65535, 1), ImageFormat::Jpeg, 65535, 1},
  };
  for (const Case& c : cases) {
    ImageHeader header = ReadImageHeader(c.bytes);
    EXPECT_EQ(header.format, c.format) << c.label;
    EXPECT_EQ(header.width, c.width) << c.label;
    EXPECT_EQ(header.height, c.height) << c.label;
  }
}

TEST(ImageHeader, CorruptHeadersAreRejectedWithTheFault) {
  auto png = [](const std::function<void(Bytes&)>& damage) { return Damaged(test::MakePng(4, 4), damage); };
  auto jpeg = [](const std::function<void(Bytes&)>& damage) { return Damaged(test::MakeJpeg(4, 4), damage); };
  // In a PNG the chunk name IHDR starts at byte 12 and the width at byte 16, so a cut to 20 ends
  // inside the header, and flipping a bit of byte 17 changes the width without its checksum. In
  // the JPEG sample the first segment's length is in bytes 4 and 5 and counts itself, so 1 is too
  // small and 255 too large. That segment ends at byte 20: a cut there loses the frame header, a
  // cut at 22 leaves its marker without a length.
  const BadInput cases[] = {
      {"empty", {}, "not a PNG or JPEG"},
      {"text", {'G', 'I', 'F', '8'}, "not a PNG or JPEG"},
      {"png cut", png([](Bytes& b) { b.resize(20); }), "too short"},
      {"png no ihdr", png([](Bytes& b) { b[12] = 'X'; }), "IHDR"},
      {"png crc", png([](Bytes& b) { b[17] ^= 1; }), "checksum"},
      {"png zero width", test::MakePng(0, 4), "out of range"},
      {"png huge", test::MakePng(0x80000000u, 4), "out of range"},
      {"png depth", test::MakePng(4, 4, 2, 4), "bit depth 4"},
      {"png colour", test::MakePng(4, 4, 5, 8), "colour type 5"},
      {"jpeg cut", jpeg([](Bytes& b) { b.resize(20); }), "ends before its frame header"},
      {"jpeg cut marker", jpeg([](Bytes& b) { b.resize(22); }), "segment length missing"},
      {"jpeg no frame", Bytes{0xFF, 0xD8, 0xFF, 0xDA, 0, 2}, "before the frame header"},
      {"jpeg long segment", jpeg([](Bytes& b) { b[5] = 0xFF; }), "runs past the end"},
      {"jpeg short segment", jpeg([](Bytes& b) { b[5] = 1; }), "runs past the end"},
      {"jpeg garbage", jpeg([](Bytes& b) { b[2] = 0x12; }), "marker expected"},
      {"jpeg zero", test::MakeJpeg(0, 4), "not supported"},
      {"jpeg components", jpeg([](Bytes& b) { b[29] = 9; }), "no valid components"},
  };
  for (const BadInput& c : cases) {
    EXPECT_THAT(test::ErrorMessage([&] { ReadImageHeader(c.bytes); }), testing::HasSubstr(c.message)) << c.label;
  }
}

TEST(WaveFormat, ReadsChannelsRateBitsAndLength) {
  struct Case {
    uint16_t channels;
    uint32_t rate;
    uint16_t bits;
    uint32_t frames;
    float seconds;
  };
  // The length is frames divided by rate, whatever the channels and bits: 11025 / 44100 = 0.25 s.
  // A file without frames is valid and lasts 0 s.
  const Case cases[] = {{1, 8000, 8, 8000, 1.0f}, {2, 44100, 16, 11025, 0.25f}, {6, 48000, 24, 12000, 0.25f}, {1, 10, 32, 0, 0.0f}};
  for (const Case& c : cases) {
    Bytes bytes = test::MakeWave(c.channels, c.rate, c.bits, c.frames);
    WaveFormat format = ReadWaveFormat(bytes);
    EXPECT_EQ(format.channels, c.channels);
    EXPECT_EQ(format.frequency, c.rate);
    EXPECT_EQ(format.bitsPerSample, c.bits);
    EXPECT_EQ(format.samples, c.frames);
    EXPECT_FLOAT_EQ(format.length(), c.seconds);
    // The data chunk is the last one in these samples, so its end must be the end of the file.
    EXPECT_EQ(format.dataOffset + format.dataSize, bytes.size());
  }
}

TEST(WaveFormat, CorruptFilesAreRejectedWithTheFault) {
  auto wave = [](const std::function<void(Bytes&)>& damage) { return Damaged(test::MakeWave(2, 8000, 16, 4), damage); };
  // Layout of the sample: RIFF header 0..11, "LIST" chunk 12..23, "fmt " at
  // 24 (body 32..47: encoding, channels, rate, byte rate, block, bits),
  // "data" at 48.
  const BadInput cases[] = {
      {"empty", {}, "not a RIFF/WAVE"},
      {"avi", wave([](Bytes& b) { b[8] = 'A'; }), "not a RIFF/WAVE"},
      {"chunk too long", wave([](Bytes& b) { b[16] = 0xF0; }), "runs past the end"},
      {"data too long", wave([](Bytes& b) { b[53] = 0x10; }), "\"data\" at byte 48 runs past the end"},
      {"fmt short", wave([](Bytes& b) { b[28] = 12; }), "fmt chunk too short"},
      {"encoding", wave([](Bytes& b) { b[32] = 2; }), "encoding 2 is not supported"},
      {"no channels", wave([](Bytes& b) { b[34] = 0; }), "no channels"},
      {"no rate", wave([](Bytes& b) { b[36] = b[37] = b[38] = b[39] = 0; }), "sample rate is 0"},
      {"bits", wave([](Bytes& b) { b[46] = 12; }), "12 bits is not supported"},
      {"block", wave([](Bytes& b) { b[44] = 3; }), "block size 3"},
      {"no fmt", wave([](Bytes& b) { b[24] = 'x'; }), "data chunk comes before the fmt chunk"},
      {"no data", wave([](Bytes& b) { b.resize(48); }), "no data chunk"},
      {"only header", wave([](Bytes& b) { b.resize(12); }), "no fmt chunk"},
  };
  for (const BadInput& c : cases) {
    EXPECT_THAT(test::ErrorMessage([&] { ReadWaveFormat(c.bytes); }), testing::HasSubstr(c.message)) << c.label;
  }
}

}  // namespace
}  // namespace brio::engine
