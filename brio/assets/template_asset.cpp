/*
 * Derives a clone's default name from the asset path, and registers the template decoder during
 * static initialization.
 */
#include <brio/assets/template_asset.h>

#include <brio/engine/bundle/asset_decoders.h>

namespace brio {

std::string TemplateAsset::objectName() const {
  const std::string& path = name();
  size_t start = path.rfind('/') + 1;  // npos + 1 == 0
  size_t dot = path.rfind('.');
  // "Assets/UI/Panel.tmpl" has start 10 and dot 15, giving "Panel". In "A.b/Panel" the dot lies
  // before start, so it belongs to the folder and the whole file name is kept.
  return path.substr(start, dot == std::string::npos || dot < start ? std::string::npos : dot - start);
}

namespace {

// Templates in bundles load parsed, on the worker that reads them.
const bool kDecoderInstalled = [] {
  engine::AssetDecoders::Set(engine::AssetKind::Template, [](std::string name, engine::AssetKind, std::vector<uint8_t> bytes) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    auto templ = std::make_shared<const engine::Template>(engine::ParseTemplate(text, name));
    return std::make_shared<TemplateAsset>(std::move(name), std::move(templ));
  });
  return true;
}();

}  // namespace
}  // namespace brio
