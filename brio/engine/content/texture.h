#pragma once
// Texture: an encoded image (PNG or JPEG) as it was stored, with its size.
#include <cstdint>
#include <vector>

#include <brio/engine/content/asset.h>
#include <brio/engine/content/image_header.h>

namespace brio::engine {

class Texture : public Asset {
 public:
  // Reads the size from the encoded bytes; fails with brio::Error when they
  // are no valid image.
  Texture(std::string name, std::vector<uint8_t> encoded);

  uint32_t width() const { return header_.width; }
  uint32_t height() const { return header_.height; }
  ImageFormat format() const { return header_.format; }
  const std::vector<uint8_t>& encoded() const { return encoded_; }

  std::shared_ptr<Asset> Clone() const override { return std::make_shared<Texture>(name(), encoded_); }

 private:
  std::vector<uint8_t> encoded_;
  ImageHeader header_;
};

}  // namespace brio::engine
