/*
 * Finds the sample data in a RIFF/WAVE file and describes its layout, without converting samples.
 * ReadWaveFormat steps from chunk to chunk, has ReadFmt check the fmt chunk and returns at the
 * first data chunk. Little16, Little32 and Tag do not check bounds, so their callers test the
 * length beforehand.
 */
#include <brio/engine/content/wave_format.h>

#include <optional>
#include <string>
#include <string_view>

#include <brio/engine/error.h>

namespace brio::engine {
namespace {

uint32_t Little32(std::span<const uint8_t> bytes, size_t at) {
  return uint32_t{bytes[at]} | (uint32_t{bytes[at + 1]} << 8) | (uint32_t{bytes[at + 2]} << 16) |
         (uint32_t{bytes[at + 3]} << 24);
}

uint16_t Little16(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::string_view Tag(std::span<const uint8_t> bytes, size_t at) {
  return {reinterpret_cast<const char*>(&bytes[at]), 4};
}

struct FmtChunk {
  uint16_t encoding, channels, blockAlign, bits;
  uint32_t frequency;
  bool isFloat;
};

FmtChunk ReadFmt(std::span<const uint8_t> chunk) {
  if (chunk.size() < 16) throw Error("WAVE fmt chunk too short (" + std::to_string(chunk.size()) + " bytes)");
  FmtChunk fmt{Little16(chunk, 0), Little16(chunk, 2), Little16(chunk, 12), Little16(chunk, 14), Little32(chunk, 4), false};
  uint16_t encoding = fmt.encoding;
  // Only the local variable takes the plain number. fmt.encoding keeps 0xFFFE, so callers have to
  // look at isFloat to tell the sample type.
  if (encoding == 0xFFFE) {
    // The sub-format GUID begins with the plain encoding number.
    if (chunk.size() < 40) throw Error("WAVE extensible fmt chunk too short");
    encoding = Little16(chunk, 24);
  }
  fmt.isFloat = encoding == 3;
  if (encoding != 1 && encoding != 3) throw Error("WAVE sample encoding " + std::to_string(fmt.encoding) + " is not supported");
  if (fmt.channels == 0) throw Error("WAVE file has no channels");
  if (fmt.frequency == 0) throw Error("WAVE sample rate is 0");
  bool bitsOk = encoding == 1 ? (fmt.bits == 8 || fmt.bits == 16 || fmt.bits == 24 || fmt.bits == 32)
                              : (fmt.bits == 32 || fmt.bits == 64);
  if (!bitsOk) throw Error("WAVE sample size of " + std::to_string(fmt.bits) + " bits is not supported");
  // Stereo with 16 bits needs 2 * 2 = 4. Channels and bits are known to be above 0 here, so a
  // block size that passes is not 0 and can divide the data size later.
  if (fmt.blockAlign != uint32_t{fmt.channels} * (fmt.bits / 8)) {
    throw Error("WAVE block size " + std::to_string(fmt.blockAlign) + " does not match channels and sample size");
  }
  return fmt;
}

}  // namespace

WaveFormat ReadWaveFormat(std::span<const uint8_t> bytes) {
  if (bytes.size() < 12 || Tag(bytes, 0) != "RIFF" || Tag(bytes, 8) != "WAVE") throw Error("not a RIFF/WAVE file");
  std::optional<FmtChunk> fmt;
  size_t at = 12;
  // Fewer than 8 bytes left cannot hold a chunk header, so such a tail is ignored.
  while (at + 8 <= bytes.size()) {
    std::string_view tag = Tag(bytes, at);
    size_t size = Little32(bytes, at + 4);
    size_t body = at + 8;
    // Compares with the bytes that remain; the loop condition guarantees that `body` is not past
    // the end, so the subtraction cannot wrap.
    if (size > bytes.size() - body) {
      throw Error("WAVE chunk \"" + std::string(tag) + "\" at byte " + std::to_string(at) + " runs past the end of the file");
    }
    if (tag == "fmt ") {
      fmt = ReadFmt(bytes.subspan(body, size));
    } else if (tag == "data") {
      // The frame count below needs the block size, so the order of the two chunks matters.
      if (!fmt) throw Error("WAVE data chunk comes before the fmt chunk");
      // The division drops an incomplete last frame: 10 bytes in blocks of 4 give 2 frames, while
      // dataSize stays 10.
      return {fmt->encoding, fmt->channels, fmt->frequency, fmt->bits,
              static_cast<uint32_t>(size / fmt->blockAlign), body, size, fmt->isFloat};
    }
    // A body of 5 bytes is followed by one padding byte that its size does not count, so the step
    // is 6.
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  throw Error(fmt ? "WAVE file has no data chunk" : "WAVE file has no fmt chunk");
}

}  // namespace brio::engine
