/*
 * Fetches packed code through the asset service, unpacks it, hands it to the code loader and then
 * brings up the components of the loaded module. LoadCode uses LoadSigned for the interface images
 * and the module alike, and its result feeds WarmUpAndClone. That result is null when the module
 * is refused, so check it before passing it on as a reference.
 */
#include "code_fixture.h"

#include <brio/core/zip_kit.h>
#include <brio/engine/code/code_asset_paths.h>
#include <brio/engine/component_class.h>
#include <brio/engine/content/text_file.h>
#include <brio/engine/object.h>

namespace brio::test {

CodeTest::SignedAsset CodeTest::LoadSigned(const std::string& path) {
  auto bytesOf = [&](const std::string& assetPath) -> std::vector<uint8_t> {
    AssetWrapper* handle = Assets().LoadAsset(assetPath);
    auto* text = handle ? handle->Require<engine::TextFile>() : nullptr;
    return text ? text->bytes() : std::vector<uint8_t>{};
  };
  std::vector<uint8_t> packed = bytesOf(path);
  // Bytes that fail to unpack become an empty vector, so the loader decides about them instead of
  // this helper.
  std::optional<std::vector<uint8_t>> bytes = ZipKit::UncompressLZMA(packed);
  return {bytes.value_or(std::vector<uint8_t>{}), bytesOf(engine::SignatureAssetPath(path))};
}

const engine::CodeModule* CodeTest::LoadCode(const std::string& moduleFileName) {
  engine::CodeLoader loader = engine::CodeLoader::WithPackageKey();
  for (const std::string& name : engine::InterfaceNames()) {
    SignedAsset image = LoadSigned(engine::ImageAssetPath(name));
    loader.RegisterImage(image.bytes, image.signature, static_cast<int32_t>(engine::ImageMode::Superset));
  }
  SignedAsset module = LoadSigned(engine::ModuleAssetPath(moduleFileName));
  return loader.LoadModule(module.bytes, module.signature, moduleFileName);
}

engine::SceneObject* CodeTest::WarmUpAndClone(const engine::CodeModule& module, const std::string& entryPath) {
  engine::SceneObject* warmUp = engine::SceneObject::Create("WarmUp");
  for (const engine::ClassInfo* type : module.types()) {
    // Types that are not components cannot be attached, so the pass skips them.
    if (engine::IsComponentType(*type)) engine::AttachByName(*warmUp, type->name());
  }
  engine::DestroyNow(warmUp);
  AssetWrapper* entry = Assets().LoadAsset(entryPath);
  // Null tells the caller that the entry template did not load.
  return entry ? entry->Clone() : nullptr;
}

}  // namespace brio::test
