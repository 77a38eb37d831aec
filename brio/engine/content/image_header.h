#pragma once
// The size of an encoded image, read from its header without decoding the
// pixels: the IHDR chunk of a PNG file, the frame header (SOFn) of a JPEG.
#include <cstdint>
#include <span>
#include <string_view>

namespace brio::engine {

enum class ImageFormat { Png, Jpeg };

struct ImageHeader {
  ImageFormat format;
  uint32_t width;
  uint32_t height;
};

// Fails with brio::Error saying what is wrong when the bytes are neither a
// well-formed PNG nor JPEG header, or give a zero size.
ImageHeader ReadImageHeader(std::span<const uint8_t> bytes);

std::string_view ImageFormatName(ImageFormat format);

}  // namespace brio::engine
