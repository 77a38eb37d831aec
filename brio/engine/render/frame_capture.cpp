/*
 * Copies a texture's pixels from GL into memory and moves such images to and from PNG files. Both
 * ways of getting an image end in the same layout, four tightly packed bytes per pixel with the
 * top row first, so a capture can be compared byte for byte with a loaded file.
 */
#include <brio/engine/render/frame_capture.h>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <brio/engine/log.h>
#include <brio/engine/render/detail/gl.h>
#include <brio/engine/render/render_device.h>
#include <brio/engine/render/render_texture.h>

namespace brio::engine {

std::optional<PixelImage> FrameCapture::Read(RenderTexture& target) {
  if (!RenderDevice::isOpen() || target.isDepth()) return std::nullopt;
  PixelImage image{target.width(), target.height(), {}};
  image.rgba.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
  GLuint texture = target.SampleName();  // resolves multisampled contents
  // Rows must follow each other without padding, as the buffer size above and the row arithmetic
  // below assume.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTextureImage(texture, 0, GL_RGBA, GL_UNSIGNED_BYTE, static_cast<GLsizei>(image.rgba.size()), image.rgba.data());
  // The device stores the bottom row first.
  const size_t row = static_cast<size_t>(image.width) * 4;
  std::vector<uint8_t> swap(row);
  // Swaps rows from the outside in; with height 5, rows 0 and 4 and rows 1 and 3 change places and
  // row 2 stays.
  for (int32_t y = 0; y < image.height / 2; ++y) {
    uint8_t* a = &image.rgba[static_cast<size_t>(y) * row];
    uint8_t* b = &image.rgba[static_cast<size_t>(image.height - 1 - y) * row];
    std::copy(a, a + row, swap.begin());
    std::copy(b, b + row, a);
    std::copy(swap.begin(), swap.end(), b);
  }
  return image;
}

bool FrameCapture::WritePng(const PixelImage& image, const std::string& path) {
  if (stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) == 0) {
    EngineLog::Write(LogType::Error, "FrameCapture: cannot write " + path);
    return false;
  }
  return true;
}

std::optional<PixelImage> FrameCapture::ReadPng(const std::string& path) {
  int width = 0;
  int height = 0;
  int channels = 0;
  // stb keeps this flag per thread, so a flip left on by other code would turn the picture upside
  // down.
  stbi_set_flip_vertically_on_load_thread(0);
  stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (pixels == nullptr) {
    EngineLog::Write(LogType::Error, "FrameCapture: cannot read " + path + " (" + stbi_failure_reason() + ")");
    return std::nullopt;
  }
  // Four channels were requested, so the size holds whatever the file's own channel count is.
  PixelImage image{width, height, std::vector<uint8_t>(pixels, pixels + static_cast<size_t>(width) * height * 4)};
  stbi_image_free(pixels);
  return image;
}

}  // namespace brio::engine
