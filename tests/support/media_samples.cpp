/*
 * Assembles media files in memory from tags, sizes and fields, using the helpers of byte_writer.h
 * for PNG and WAVE. Each maker derives its size fields from its arguments, so a header reader gets
 * back the values that the test passed in.
 */
#include "support/media_samples.h"

#include "support/byte_writer.h"

#include <zlib.h>

namespace brio::test {
namespace {

void PutPngChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutBig32(out, static_cast<uint32_t>(data.size()));
  // The checksum covers the type and the data but not the length, so it starts here.
  size_t start = out.size();
  PutTag(out, type);
  out.insert(out.end(), data.begin(), data.end());
  PutBig32(out, static_cast<uint32_t>(crc32(0L, &out[start], static_cast<uInt>(out.size() - start))));
}

}  // namespace

std::vector<uint8_t> MakePng(uint32_t width, uint32_t height, uint8_t colorType, uint8_t depth) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  PutBig32(ihdr, width);
  PutBig32(ihdr, height);
  ihdr.insert(ihdr.end(), {depth, colorType, 0, 0, 0});
  PutPngChunk(out, "IHDR", ihdr);
  // The same bytes for every image size: only IHDR reflects the width and height.
  PutPngChunk(out, "IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
  PutPngChunk(out, "IEND", {});
  return out;
}

std::vector<uint8_t> MakeJpeg(uint16_t width, uint16_t height) {
  std::vector<uint8_t> out = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
  out.insert(out.end(), {0xFF, 0xC0, 0x00, 0x11, 0x08});
  // Height comes before width, high byte first: a height of 300 is written as 1, 44.
  out.insert(out.end(), {static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(height),
                         static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(width), 0x03});
  out.insert(out.end(), {1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

std::vector<uint8_t> MakeWave(uint16_t channels, uint32_t frequency, uint16_t bits, uint32_t frames) {
  // Bytes per frame: 16-bit stereo gives 4, so 100 frames take 400 data bytes.
  uint32_t blockAlign = channels * (bits / 8u);
  uint32_t dataSize = frames * blockAlign;
  std::vector<uint8_t> out;
  PutTag(out, "RIFF");
  // Counts all that follows this field: "WAVE", the LIST chunk with its padding, "fmt " and
  // "data". 400 data bytes give 448.
  PutLittle(out, 4 + (8 + 3 + 1) + (8 + 16) + (8 + dataSize), 4);
  PutTag(out, "WAVE");
  PutTag(out, "LIST");  // an odd-sized chunk the reader must step over, padding included
  PutLittle(out, 3, 4);
  // The last byte is the padding, which the chunk's own size of 3 leaves out.
  out.insert(out.end(), {'a', 'b', 'c', 0});
  PutTag(out, "fmt ");
  PutLittle(out, 16, 4);
  PutLittle(out, 1, 2);
  PutLittle(out, channels, 2);
  PutLittle(out, frequency, 4);
  PutLittle(out, frequency * blockAlign, 4);
  PutLittle(out, blockAlign, 2);
  PutLittle(out, bits, 2);
  PutTag(out, "data");
  PutLittle(out, dataSize, 4);
  out.resize(out.size() + dataSize, 0);
  return out;
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace brio::test
