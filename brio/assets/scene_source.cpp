#include <brio/assets/detail/scene_source.h>

#include <brio/assets/scene_document.h>
#include <brio/assets/sys_asset.h>
#include <brio/engine/spawn.h>

namespace brio {

engine::SceneBuilder FindBundleScene(const std::string& sceneName) {
  if (!SysAsset::IsValid()) return {};
  for (AssetBundleWrapper* record : SysAsset::Instance()->bundles()) {
    if (!record->isStreamedSceneAssetBundle()) continue;
    for (const std::string& path : record->assetBundle()->assetNames()) {
      if (SceneNameOf(path) != sceneName) continue;
      std::optional<std::vector<uint8_t>> bytes = record->assetBundle()->ReadScene(path);
      if (!bytes) continue;
      // The text is read now, while the bundle is surely open; the builder
      // runs at the end of the frame.
      return [text = std::string(bytes->begin(), bytes->end()), path](engine::Scene&) {
        for (const engine::Template& root : ParseScene(text, path)) engine::Spawn(root);
      };
    }
  }
  return {};
}

}  // namespace brio
