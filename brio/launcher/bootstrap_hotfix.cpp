// Bootstrap: the game code's part of the boot, loading the interface images
// and the module from the bundles through the code loader.
#include <brio/launcher/bootstrap.h>

#include <optional>
#include <vector>

#include <brio/assets/sys_asset.h>
#include <brio/core/log.h>
#include <brio/core/zip_kit.h>
#include <brio/engine/code/code_asset_paths.h>
#include <brio/engine/component_class.h>
#include <brio/engine/content/text_file.h>
#include <brio/engine/object.h>
#include <brio/engine/resources.h>
#include <brio/engine/scene_object.h>

namespace brio {
namespace {

// The raw bytes of a bundled byte asset, or nullopt when there is none.
std::optional<std::vector<uint8_t>> LoadBytes(const std::string& path) {
  AssetWrapper* handle = SysAsset::Instance()->LoadAsset(path);
  auto* file = handle != nullptr ? handle->Require<engine::TextFile>() : nullptr;
  if (file == nullptr) return std::nullopt;
  return file->bytes();
}

// The signature stored beside `path`; empty when there is none (the loader
// then refuses the asset as unsigned).
std::vector<uint8_t> SignatureOf(const std::string& path) {
  return LoadBytes(engine::SignatureAssetPath(path)).value_or(std::vector<uint8_t>{});
}

// The game code module's file name from the package's built-in resources
// ("" when the package names none; logged).
std::string CodeModuleFileName() {
  std::optional<std::vector<uint8_t>> text = engine::Resources::LoadBytes(Bootstrap::kCodeModuleResource);
  std::string name = text ? std::string(text->begin(), text->end()) : std::string();
  while (!name.empty() && (name.back() == '\n' || name.back() == '\r' || name.back() == ' ')) name.pop_back();
  if (name.empty()) {
    Log::Error(std::string("The package names no game code module (the built-in resource ") +
               Bootstrap::kCodeModuleResource + " is missing or empty)");
  }
  return name;
}

}  // namespace

void Bootstrap::RegisterImages() {
  for (const std::string& name : AOTMetaAssemblyNames()) {
    const std::string path = engine::ImageAssetPath(name);
    std::optional<std::vector<uint8_t>> packed = LoadBytes(path);
    if (!packed) {
      Log::Error("Dll [" + name + "] not found ");
      continue;
    }
    std::vector<uint8_t> image = ZipKit::UncompressLZMA(*packed).value_or(std::vector<uint8_t>{});
    int32_t code = loader_->RegisterImage(image, SignatureOf(path), static_cast<int32_t>(engine::ImageMode::Superset));
    std::string line = "Interface image [" + name + "]: " + engine::ImageResultName(code);
    if (code != 0) {
      Log::Error(line);
    } else {
      Log::Info(line);
    }
  }
}

const engine::CodeModule* Bootstrap::LoadGameModule() {
  const std::string fileName = CodeModuleFileName();
  if (fileName.empty()) return nullptr;
  const std::string path = engine::ModuleAssetPath(fileName);
  std::optional<std::vector<uint8_t>> packed = LoadBytes(path);
  if (!packed) {
    Log::Error("The game code module " + path + " is not in the content");
    return nullptr;
  }
  std::optional<std::vector<uint8_t>> bytes = ZipKit::UncompressLZMA(*packed);
  if (!bytes) return nullptr;  // ZipKit has said why
  return loader_->LoadModule(*bytes, SignatureOf(path), fileName);
}

void Bootstrap::WarmUp(const engine::CodeModule& module) {
  engine::SceneObject* warmUp = engine::SceneObject::Create("HotfixWarmUp");
  for (const engine::ClassInfo* type : module.types()) {
    if (engine::IsComponentType(*type)) engine::AttachByName(*warmUp, type->name());
  }
  engine::DestroyNow(warmUp);
}

}  // namespace brio
