#pragma once
// TextFile: stored bytes served as they are, and as UTF-8 text. Text and
// byte assets load as this; so do templates, data assets and scenes, whose
// text the object loaders parse.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <brio/engine/content/asset.h>

namespace brio::engine {

class TextFile : public Asset {
 public:
  TextFile(std::string name, AssetKind kind, std::vector<uint8_t> bytes)
      : Asset(std::move(name), kind), bytes_(std::move(bytes)) {}

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::string_view text() const { return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()}; }

  std::shared_ptr<Asset> Clone() const override { return std::make_shared<TextFile>(name(), kind(), bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace brio::engine
