/*
 * Holds an RGBA image in CPU memory and makes its device texture lazily. Constructing or decoding
 * only fills the pixels and leaves the dirty flag set; the upload runs in Apply or, when the
 * device is closed then, at a later SampleName. The device name counts only together with the
 * device generation that made it, so after a reopen the texture is built again from the CPU copy.
 * A non-readable texture gives up that copy after its upload.
 */
#include <brio/engine/render/texture_2d.h>

#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>

#include <brio/engine/content/texture.h>
#include <brio/engine/error.h>
#include <brio/engine/render/detail/gl.h>
#include <brio/engine/render/render_device.h>

namespace brio::engine {

Texture2D::Texture2D(int32_t width, int32_t height, std::vector<uint8_t> rgba, TextureOptions options)
    : width_(width), height_(height), pixels_(std::move(rgba)), options_(options) {
  // The sizes are widened to size_t before they are multiplied, so a large image does not overflow
  // int32_t. A 2 x 2 image needs exactly 16 bytes.
  if (width <= 0 || height <= 0 || pixels_.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    throw Error("Texture2D: " + std::to_string(pixels_.size()) + " bytes do not make a " + std::to_string(width) +
                " x " + std::to_string(height) + " RGBA image");
  }
}

Texture2D::~Texture2D() { ReleaseGpu(); }

std::shared_ptr<Texture2D> Texture2D::Decode(const Texture& asset, TextureOptions options) {
  const std::vector<uint8_t>& bytes = asset.encoded();
  int width = 0;
  int height = 0;
  int channels = 0;
  // The device wants the bottom row first; images store the top row first.
  stbi_set_flip_vertically_on_load_thread(1);
  // The final 4 asks for four channels whatever the image stores, so the copy below can count on
  // width x height x 4 bytes.
  stbi_uc* decoded = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
  if (decoded == nullptr) throw Error(asset.name() + ": cannot decode the image (" + stbi_failure_reason() + ")");
  std::vector<uint8_t> rgba(decoded, decoded + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  stbi_image_free(decoded);
  auto texture = std::make_shared<Texture2D>(width, height, std::move(rgba), options);
  texture->set_name(asset.name());
  return texture;
}

std::shared_ptr<Texture2D> Texture2D::Solid(int32_t width, int32_t height, float r, float g, float b, float a) {
  // Clamping comes first because a value outside 0..1 would not fit the byte: 0.5 becomes 127.5
  // and rounds to 128, while 1.7 ends as 255.
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = byte(r);
    rgba[i + 1] = byte(g);
    rgba[i + 2] = byte(b);
    rgba[i + 3] = byte(a);
  }
  return std::make_shared<Texture2D>(width, height, std::move(rgba), TextureOptions{.sRGB = false, .mipmaps = false});
}

int32_t Texture2D::MipLevels(int32_t width, int32_t height) {
  // The full-size image counts as the first level and the larger side is halved down to 1: 256 x
  // 64 gives 9 levels, 5 x 3 gives 3 (sides 5, 2, 1).
  int32_t levels = 1;
  for (int32_t side = std::max(width, height); side > 1; side /= 2) ++levels;
  return levels;
}

void Texture2D::Apply(bool makeNoLongerReadable) {
  if (makeNoLongerReadable) readable_ = false;
  dirty_ = true;
  if (RenderDevice::isOpen()) Upload();
}

uint32_t Texture2D::SampleName() {
  if (!RenderDevice::isOpen()) return 0;
  if (generation_ != RenderDevice::generation()) name_ = 0;  // made by an earlier context
  if (name_ == 0 || dirty_) Upload();
  return name_;
}

void Texture2D::Upload() {
  if (generation_ != RenderDevice::generation()) name_ = 0;
  // Reached when Apply is called again after the CPU copy was dropped. The device still has the
  // image, and going on would send from an empty buffer.
  if (pixels_.empty() && name_ != 0) {
    dirty_ = false;
    return;
  }
  if (pixels_.empty()) return;  // non-readable and uploaded by a closed device: nothing left to send
  if (name_ == 0) {
    int32_t levels = options_.mipmaps ? MipLevels(width_, height_) : 1;
    glCreateTextures(GL_TEXTURE_2D, 1, &name_);
    // This storage is immutable: level count, format and size are fixed here, and later uploads
    // only replace the texels.
    glTextureStorage2D(name_, levels, options_.sRGB ? GL_SRGB8_ALPHA8 : GL_RGBA8, width_, height_);
    GLint minFilter = options_.filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
    // Only the mipmap filters read the smaller levels. Without mipmaps, Trilinear falls back to
    // plain GL_LINEAR.
    if (options_.mipmaps) {
      minFilter = options_.filter == TextureFilter::Trilinear ? GL_LINEAR_MIPMAP_LINEAR
                  : options_.filter == TextureFilter::Point  ? GL_NEAREST_MIPMAP_NEAREST
                                                             : GL_LINEAR_MIPMAP_NEAREST;
    }
    glTextureParameteri(name_, GL_TEXTURE_MIN_FILTER, minFilter);
    glTextureParameteri(name_, GL_TEXTURE_MAG_FILTER, options_.filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR);
    GLint wrap = options_.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTextureParameteri(name_, GL_TEXTURE_WRAP_S, wrap);
    glTextureParameteri(name_, GL_TEXTURE_WRAP_T, wrap);
    generation_ = RenderDevice::generation();
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTextureSubImage2D(name_, 0, 0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
  // Only level 0 was written above, so the smaller levels must be rebuilt after every upload.
  if (options_.mipmaps) glGenerateTextureMipmap(name_);
  dirty_ = false;
  if (!readable_) {
    pixels_.clear();
    // clear() alone keeps the capacity, so the memory is given back here.
    pixels_.shrink_to_fit();
  }
}

void Texture2D::ReleaseGpu() {
  // In another generation the same number could belong to a different texture, so an outdated name
  // is forgotten and not deleted.
  if (name_ != 0 && RenderDevice::isOpen() && generation_ == RenderDevice::generation()) glDeleteTextures(1, &name_);
  name_ = 0;
}

}  // namespace brio::engine
