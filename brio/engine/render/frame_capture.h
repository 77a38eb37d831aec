#pragma once
// Reading back what was drawn: a render texture (a camera's target, the
// screen) as an 8-bit RGBA picture (PixelImage), and pictures to and from PNG files, for
// tests and the player's screenshot. Images are stored top row first, as
// files keep them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brio::engine {

class RenderTexture;

struct PixelImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgba;  // width × height × 4, top row first

  const uint8_t* pixel(int32_t x, int32_t y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

class FrameCapture {
 public:
  // The colour of the target as stored (sRGB targets give sRGB bytes; HDR
  // targets are clamped to 0..1). None without an open device or for a
  // depth-only target.
  static std::optional<PixelImage> Read(RenderTexture& target);
  // false (and the reason in the engine log) when the file cannot be written.
  static bool WritePng(const PixelImage& image, const std::string& path);
  // None (and the reason in the engine log) when the file does not decode.
  static std::optional<PixelImage> ReadPng(const std::string& path);
};

}  // namespace brio::engine
