/*
 * Tells PNG from JPEG by the first bytes and reads the pixel size without decoding the image. A
 * PNG has its header at fixed offsets, so one length check is enough; a JPEG has to be walked
 * segment by segment until a frame header turns up. The BigEndian helpers do not check bounds, so
 * the readers compare lengths before calling them.
 */
#include <brio/engine/content/image_header.h>

#include <fmt/format.h>
#include <zlib.h>

#include <array>
#include <string>

#include <brio/engine/error.h>

namespace brio::engine {
namespace {

// Each byte is widened to 32 bits before the shift, as a high byte of 0x80 or more would not fit a
// signed int. Bytes 00 00 01 00 give 256.
uint32_t BigEndian32(std::span<const uint8_t> bytes, size_t at) {
  return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
         uint32_t{bytes[at + 3]};
}

uint16_t BigEndian16(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

constexpr std::array<uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool IsValidPngDepth(uint8_t colorType, uint8_t depth) {
  switch (colorType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6: return depth == 8 || depth == 16;
    default: return false;
  }
}

ImageHeader ReadPng(std::span<const uint8_t> bytes) {
  // signature, then the IHDR chunk: length, type, 13 data bytes, CRC
  constexpr size_t kIhdrEnd = 8 + 4 + 4 + 13 + 4;
  // kIhdrEnd is 33, which covers the fixed offsets below: length 8, type 12, width 16, height 20,
  // depth 24, colour type 25, three method bytes from 26 and the checksum from 29.
  if (bytes.size() < kIhdrEnd) throw Error("PNG file too short for its header (" + std::to_string(bytes.size()) + " bytes)");
  if (BigEndian32(bytes, 8) != 13 || std::string_view(reinterpret_cast<const char*>(&bytes[12]), 4) != "IHDR") {
    throw Error("PNG file does not begin with an IHDR chunk");
  }
  // The checksum runs over the chunk type and its data, 17 bytes from offset 12, and leaves out
  // the length field.
  uint32_t crc = static_cast<uint32_t>(crc32(0L, &bytes[12], 4 + 13));
  if (crc != BigEndian32(bytes, 29)) throw Error("PNG header checksum mismatch");
  uint32_t width = BigEndian32(bytes, 16);
  uint32_t height = BigEndian32(bytes, 20);
  // The format limits each side to 2^31 - 1.
  if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) {
    throw Error("PNG size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range");
  }
  uint8_t depth = bytes[24], colorType = bytes[25];
  if (!IsValidPngDepth(colorType, depth)) {
    throw Error("PNG colour type " + std::to_string(colorType) + " with bit depth " + std::to_string(depth) +
                " is not valid");
  }
  if (bytes[26] != 0 || bytes[27] != 0 || bytes[28] > 1) throw Error("PNG compression, filter or interlace method unknown");
  return {ImageFormat::Png, width, height};
}

bool IsStartOfFrame(uint8_t marker) {
  // C0..CF are frame headers except DHT (C4), JPG (C8) and DAC (CC).
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

ImageHeader ReadJpeg(std::span<const uint8_t> bytes) {
  size_t at = 2;  // after SOI
  // At the top of each pass `at` must stand on the 0xFF that begins a marker. Each pass moves it
  // forward, so the loop ends at a frame header or with an error.
  for (;;) {
    if (at >= bytes.size()) throw Error("JPEG file ends before its frame header");
    if (bytes[at] != 0xFF) throw Error("JPEG marker expected at byte " + std::to_string(at));
    while (at < bytes.size() && bytes[at] == 0xFF) ++at;  // fill bytes
    if (at >= bytes.size()) throw Error("JPEG file ends before its frame header");
    uint8_t marker = bytes[at++];
    // These have no length field, so the next marker follows directly.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // stand-alone markers
    // A second start of image, the end of image, the start of scan data or a stuffed zero byte:
    // none may come before the frame header.
    if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA || marker == 0x00) {
      throw Error(fmt::format("JPEG marker 0x{:02X} before the frame header", marker));
    }
    if (at + 2 > bytes.size()) throw Error("JPEG segment length missing at byte " + std::to_string(at));
    uint16_t length = BigEndian16(bytes, at);
    // The length counts its own two bytes, and `at` still points at them, so at + length is the
    // end of the segment. With at = 4 and length = 16 the next marker is at 20.
    if (length < 2 || at + length > bytes.size()) {
      throw Error("JPEG segment at byte " + std::to_string(at) + " runs past the end of the file");
    }
    if (IsStartOfFrame(marker)) {
      // precision, height, width, component count
      if (length < 8) throw Error("JPEG frame header too short");
      // Counted from the length field: precision is at 2, height at 3, width at 5 and the
      // component count at 7.
      uint32_t height = BigEndian16(bytes, at + 3);
      uint32_t width = BigEndian16(bytes, at + 5);
      uint8_t components = bytes[at + 7];
      // JPEG lets a height of 0 be filled in by a later marker; such files are refused here.
      if (width == 0 || height == 0) {
        throw Error("JPEG size " + std::to_string(width) + "x" + std::to_string(height) + " is not supported");
      }
      // Eight fixed bytes plus three for each component, so three components need a length of at
      // least 17.
      if (components == 0 || length < 8u + 3u * components) throw Error("JPEG frame header lists no valid components");
      return {ImageFormat::Jpeg, width, height};
    }
    at += length;
  }
}

}  // namespace

ImageHeader ReadImageHeader(std::span<const uint8_t> bytes) {
  // The size test must come first, because std::equal reads eight bytes from the input without
  // knowing its end.
  if (bytes.size() >= kPngSignature.size() && std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin())) {
    return ReadPng(bytes);
  }
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) return ReadJpeg(bytes);
  throw Error("not a PNG or JPEG image");
}

std::string_view ImageFormatName(ImageFormat format) { return format == ImageFormat::Png ? "PNG" : "JPEG"; }

}  // namespace brio::engine
