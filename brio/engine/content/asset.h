#pragma once
// Asset: an engine object loaded from a bundle (text, texture, sound clip,
// manifest). The bundle owns what it loads and hands out weak links, so
// that unloading the bundle (or the one asset) leaves every link reading as
// absent; Clone() makes a copy that belongs to its caller instead.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <brio/engine/object.h>

namespace brio::engine {

// What an asset is. The numbers are stored in bundle archives.
enum class AssetKind : uint8_t {
  Any = 0,  // only in requests: matches every stored kind
  Template = 1,
  Text = 2,
  Bytes = 3,
  Data = 4,
  Texture = 5,
  Sound = 6,
  Scene = 7,
  Manifest = 8,
  Shader = 9,  // a shader file (engine/render/shader.h)
};

// "Template", "Text", … ("Any" for Any).
std::string_view AssetKindName(AssetKind kind);
// The stored kind of an archive byte; none for Any and unknown values.
std::optional<AssetKind> StoredAssetKind(uint8_t value);

class Asset : public Object {
 public:
  // name(): the asset path it was stored under.
  AssetKind kind() const { return kind_; }

  // A copy owned by the caller, independent of the bundle.
  virtual std::shared_ptr<Asset> Clone() const = 0;

 protected:
  Asset(std::string name, AssetKind kind) : Object(std::move(name)), kind_(kind) {}

 private:
  AssetKind kind_;
};

}  // namespace brio::engine
