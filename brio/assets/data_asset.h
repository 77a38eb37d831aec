#pragma once
// DataAsset: the base of settings objects stored as data assets (".asset").
// A data asset file is a document with one block naming the registered
// type and setting its serialised fields:
//
//   data PreloadSettings {
//     bundles: ["Assets/Content/Core"]
//     retries: 3
//   }
//
// The type must be registered (engine/reflect.h) with DataAsset as its base
// and be default-constructible. A data asset file of another shape loads as
// a plain text asset; a `data` block naming an unknown type, or a field value
// of the wrong kind, fails to load (the bundle logs why).
#include <memory>
#include <string>
#include <string_view>

#include <brio/engine/content/asset.h>

namespace brio {

class DataAsset : public engine::Asset {
 public:
  DataAsset() : Asset("", engine::AssetKind::Data) {}

  // A copy with the same field values.
  std::shared_ptr<engine::Asset> Clone() const override;

  // The object a data asset file describes: a DataAsset of the named type,
  // or a text asset for a file that is no `data` block. brio::Error naming
  // the file and place for a bad `data` block.
  static std::shared_ptr<engine::Object> Read(std::string name, std::string_view text);
};

}  // namespace brio
