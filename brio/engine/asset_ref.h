#pragma once
// AssetRef: a field that names an asset outside the template (or scene, or
// data asset) by its asset path. Only the path text is stored; loading the
// asset is the asset system's job. Documents write it as
// `asset "Assets/Content/UI/Icon.png"`, so the content build finds every
// such path (ListAssetPaths) without knowing the component types; JSON
// writes the path as a text.
#include <string>

#include <brio/engine/value_codec.h>

namespace brio::engine {

struct AssetRef {
  std::string path;  // "" for none
  bool empty() const { return path.empty(); }
  bool operator==(const AssetRef&) const = default;
};

template <>
struct Codec<AssetRef> {
  static DataNode Write(AssetRef& value, WriteContext&) {
    return value.empty() ? DataNode() : DataNode::MakeAssetPath(value.path);
  }
  static void Read(const DataNode& node, AssetRef& value, ReadContext& context) {
    switch (node.kind()) {
      case DataNode::Kind::Null: value.path.clear(); return;
      case DataNode::Kind::AssetPath: value.path = node.AsAssetPath().path; return;
      case DataNode::Kind::String: value.path = node.AsString(); return;
      default: context.Expected(node, "an asset path");
    }
  }
};

}  // namespace brio::engine
