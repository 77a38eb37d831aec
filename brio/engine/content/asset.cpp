/*
 * Maps asset kinds to display names and checks stored kind numbers before they become an
 * AssetKind.
 */
#include <brio/engine/content/asset.h>

namespace brio::engine {

std::string_view AssetKindName(AssetKind kind) {
  switch (kind) {
    case AssetKind::Any: return "Any";
    case AssetKind::Template: return "Template";
    case AssetKind::Text: return "Text";
    case AssetKind::Bytes: return "Bytes";
    case AssetKind::Data: return "Data";
    case AssetKind::Texture: return "Texture";
    case AssetKind::Sound: return "Sound";
    case AssetKind::Scene: return "Scene";
    case AssetKind::Manifest: return "Manifest";
    case AssetKind::Shader: return "Shader";
  }
  // Reached only when `kind` holds a number that matches none of the cases.
  return "Unknown";
}

std::optional<AssetKind> StoredAssetKind(uint8_t value) {
  // Accepts every number from Template to Shader, so the kinds between them must stay contiguous.
  if (value < static_cast<uint8_t>(AssetKind::Template) || value > static_cast<uint8_t>(AssetKind::Shader)) {
    return std::nullopt;
  }
  return static_cast<AssetKind>(value);
}

}  // namespace brio::engine
