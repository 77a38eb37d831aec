#pragma once
// Texture2D: an image on the device, from RGBA8 pixels or decoded from a
// PNG/JPEG texture asset. Pixels are stored bottom row first, as the device
// addresses them. Colour images are sRGB-encoded by default, so that shaders
// sample linear values; data images (normal maps, masks) set sRGB off.
#include <cstdint>
#include <memory>
#include <vector>

#include <brio/engine/render/gpu_texture.h>

namespace brio::engine {

class Texture;

struct TextureOptions {
  bool sRGB = true;
  bool mipmaps = true;
  TextureFilter filter = TextureFilter::Bilinear;
  TextureWrap wrap = TextureWrap::Repeat;
};

class Texture2D final : public GpuTexture {
 public:
  // `rgba` holds width × height × 4 bytes (brio::Error otherwise).
  Texture2D(int32_t width, int32_t height, std::vector<uint8_t> rgba, TextureOptions options = {});
  ~Texture2D() override;
  // Decodes the asset's PNG or JPEG bytes; brio::Error when they do not decode.
  static std::shared_ptr<Texture2D> Decode(const Texture& asset, TextureOptions options = {});
  // One colour (0..1 per channel) in every texel, without mipmaps.
  static std::shared_ptr<Texture2D> Solid(int32_t width, int32_t height, float r, float g, float b, float a);

  int32_t width() const override { return width_; }
  int32_t height() const override { return height_; }
  const TextureOptions& options() const { return options_; }
  // The CPU copy; empty once the texture was made non-readable and uploaded.
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  bool isReadable() const { return readable_; }

  // Uploads the pixels now (or at the first use when the device is closed).
  // Non-readable textures drop their CPU copy after the upload (so a device
  // opened anew has nothing to upload and samples them as white).
  void Apply(bool makeNoLongerReadable = false);
  uint32_t SampleName() override;

  // How many mip levels an image of this size has with mipmaps on.
  static int32_t MipLevels(int32_t width, int32_t height);

 private:
  void Upload();
  void ReleaseGpu();

  int32_t width_;
  int32_t height_;
  std::vector<uint8_t> pixels_;
  TextureOptions options_;
  bool readable_ = true;
  bool dirty_ = true;
  uint32_t name_ = 0;
  uint64_t generation_ = 0;
};

}  // namespace brio::engine
