/*
 * Turns scene text into templates and finds scenes by name in the registered bundles.
 * FindBundleScene copies the matching file's text into a builder, and only running that builder
 * parses it and instantiates the roots, so parse errors surface then and not during the search.
 */
#include "assets/scene_source.h"

#include "assets/sys_asset.h"
#include "engine/document.h"
#include "engine/instantiate.h"

namespace brio {

std::vector<engine::Template> ParseScene(std::string_view text, const std::string& source) {
  engine::Document document = engine::ParseDocument(text, source);
  std::vector<engine::Template> roots;
  for (engine::Block& block : document.blocks) {
    // Each root gets a document of its own under the same source name, since ReadTemplate takes a
    // whole document.
    roots.push_back(engine::ReadTemplate(engine::Document{source, {std::move(block)}}));
  }
  return roots;
}

std::string SceneNameOf(std::string_view path) {
  size_t start = path.rfind('/') + 1;  // npos + 1 == 0
  std::string_view file = path.substr(start);
  // "Scenes/Main.scene" gives "Main"; without a dot, rfind returns npos and the whole name stays.
  return std::string(file.substr(0, file.rfind('.')));
}

engine::SceneBuilder FindBundleScene(const std::string& sceneName) {
  if (!SysAsset::IsValid()) return {};
  for (AssetBundleWrapper* record : SysAsset::Instance()->bundles()) {
    // Also skips records with no bundle, so assetBundle() can be followed below.
    if (!record->isStreamedSceneAssetBundle()) continue;
    for (const std::string& path : record->assetBundle()->assetNames()) {
      if (SceneNameOf(path) != sceneName) continue;
      std::optional<std::vector<uint8_t>> bytes = record->assetBundle()->ReadScene(path);
      if (!bytes) continue;
      // The text is read now, while the bundle is surely open; the builder
      // runs at the end of the frame.
      return [text = std::string(bytes->begin(), bytes->end()), path](engine::Scene&) {
        for (const engine::Template& root : ParseScene(text, path)) engine::Instantiate(root);
      };
    }
  }
  return {};
}

}  // namespace brio
