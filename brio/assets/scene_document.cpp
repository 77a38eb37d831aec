/*
 * Turns scene text into one template per top-level block, in file order, and cuts scene names out
 * of asset paths.
 */
#include <brio/assets/scene_document.h>

#include <brio/engine/document.h>

namespace brio {

std::vector<engine::Template> ParseScene(std::string_view text, const std::string& source) {
  engine::Document document = engine::ParseDocument(text, source);
  std::vector<engine::Template> roots;
  for (engine::Block& block : document.blocks) {
    // Wrapping each block alone under the same source makes every root its own template.
    roots.push_back(engine::ReadTemplate(engine::Document{source, {std::move(block)}}));
  }
  return roots;
}

std::string SceneNameOf(std::string_view path) {
  size_t start = path.rfind('/') + 1;  // npos + 1 == 0
  std::string_view file = path.substr(start);
  // Only the last extension goes: "A/b.c.scene" gives "b.c"; without a dot, npos keeps the whole
  // name.
  return std::string(file.substr(0, file.rfind('.')));
}

}  // namespace brio
