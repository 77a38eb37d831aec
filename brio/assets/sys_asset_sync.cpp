// SysAsset: the synchronous loads.
#include <brio/assets/sys_asset.h>

#include <algorithm>

#include <brio/assets/bundle_locator.h>
#include <brio/core/log.h>
#include <brio/assets/template_asset.h>
#include <brio/engine/bundle/asset_decoders.h>
#include <brio/engine/application.h>
#include <brio/engine/resources.h>

namespace brio {

// Resolves the path to its bundle, loads that bundle with its dependencies, then asks the record
// for the asset. Each failure returns null, so callers must check the result.
AssetWrapper* SysAsset::LoadAsset(const std::string& path, engine::AssetKind type) {
  if (path.empty()) {
    Log::Error("Invalid asset path " + path);
    return nullptr;
  }
  AssetBundleWrapper* record = LoadBundle(ToBundleName(path), path);
  if (record == nullptr) return nullptr;
  // A scene bundle yields a handle with a record but a null asset, since there is no single object
  // to extract from it.
  if (record->isStreamedSceneAssetBundle()) return AssetWrapper::Get(record, nullptr);
  if (AssetWrapper* handle = record->LoadAsset(path, type)) return handle;
  Log::Error("Asset not found: [" + path + "] " + std::string(engine::AssetKindName(type)));
  Log::Error("Asset not found:", path);
  return nullptr;
}

// Gives the opened bundle to the caller, taking over a pending asynchronous open if there is one.
// `credit` is nonzero only for a successful takeover: an operation whose reference() is 2 gives 3.
// The caller must add it to the record it creates, or the waiting loads would give back counts
// that were never taken.
std::shared_ptr<engine::Bundle> SysAsset::TakeBundleNow(const std::string& bundleName, int32_t& credit) {
  credit = 0;
  auto pending = name2req.find(bundleName);
  if (pending == name2req.end()) return LoadBundleFromFile(bundleName);
  // This copy keeps the operation alive after the erase below drops the map's own pointer.
  std::shared_ptr<LoadBundleOperation> operation = pending->second;
  name2req.erase(pending);
  std::shared_ptr<engine::Bundle> bundle = operation->assetBundle();  // finishes the open now
  // One count for each asynchronous load waiting on the open (its creator
  // and every joiner); each gives its count back when it resumes and finds
  // the record registered.
  if (bundle) credit = operation->reference() + 1;
  return bundle;
}

// Links a record to those of its dependencies that are registered at this moment; names without a
// record are skipped silently. It therefore has to run after the dependencies have been
// registered.
void SysAsset::AttachRegisteredDependencies(AssetBundleWrapper* record) {
  if (record->ready()) return;
  BetterList<AssetBundleWrapper*> registered;
  for (const std::string& name : GetAllDependencies(record->name())) {
    if (AssetBundleWrapper* dependency = FindBundle(name)) registered.Add(dependency);
  }
  record->AddDependencies(registered);
}

// Returns a ready record at once. Otherwise it makes sure that every dependency is registered,
// then opens the bundle itself, or only completes a record that was registered without being
// ready. Null means that a dependency or the bundle could not be opened; dependencies registered
// before the failure stay registered.
AssetBundleWrapper* SysAsset::LoadBundle(const std::string& bundleName, std::string_view forPath) {
  AssetBundleWrapper* notReady = FindBundle(bundleName);
  if (notReady != nullptr && notReady->ready()) return notReady;

  std::vector<std::string> deps = GetAllDependencies(bundleName);
  BetterList<AssetBundleWrapper*> found;
  for (const std::string& name : deps) {
    if (AssetBundleWrapper* registered = FindBundle(name)) {
      found.Add(registered);
      continue;
    }
    int32_t credit = 0;
    std::shared_ptr<engine::Bundle> bundle = TakeBundleNow(name, credit);
    // Stopping here leaves `found` shorter than `deps`, which the count check below reports as
    // failure: if the second of three cannot be opened, found holds 1 and 1 < 3.
    if (!bundle) break;
    AssetBundleWrapper* record = CreateBundle(name, std::move(bundle));
    record->AddReference(credit);
    AddBundle(record);
    found.Add(record);
  }
  if (found.Count() < static_cast<int32_t>(deps.size())) {
    Log::Warn("Dependencies not found:", bundleName);
    return nullptr;
  }
  // The bundle of a registered record is already open, so only its dependencies are filled in.
  // Creating a second record would make AddBundle throw.
  if (notReady != nullptr) {
    notReady->AddDependencies(found);
    return notReady;
  }

  int32_t credit = 0;
  std::shared_ptr<engine::Bundle> bundle = TakeBundleNow(bundleName, credit);
  if (!bundle) {
    Log::Warn("Bundle not found " + bundleName + WhyBundleNotFound(bundleName, forPath));
    return nullptr;
  }
  // Done after the loop, when all dependencies are registered, so one can be linked to another
  // that came later in the list.
  for (AssetBundleWrapper* dependency : found) AttachRegisteredDependencies(dependency);
  AssetBundleWrapper* record = CreateBundle(bundleName, std::move(bundle));
  record->AddReference(credit);
  AddBundle(record);
  record->AddDependencies(found);
  return record;
}

// Builds the tail of the "not found" warning by testing causes in order: no manifest, a bundle the
// manifest does not list, then a listed bundle without a file. An empty path gives no explanation.
std::string SysAsset::WhyBundleNotFound(const std::string& bundleName, std::string_view path) const {
  if (path.empty()) return "";
  // "Assets/UI/Panel.tmpl" gives "Assets/UI". Without a slash, rfind returns npos and the whole
  // path is kept.
  std::string_view directory = path.substr(0, path.rfind('/'));
  std::string asked = " for \"" + std::string(path) + "\": ";
  std::string folders = engine::Application::persistentDataPath() + "/" + std::string(BundleLocator::FolderName) + " nor " +
                        engine::Application::streamingAssetsPath() + "/" + std::string(BundleLocator::FolderName);
  if (manifest_ == nullptr) return asked + "no manifest is loaded (LoadManifest first), and there is no such file in " + folders;
  std::vector<std::string> names = manifest_->bundleNames();
  if (std::find(names.begin(), names.end(), bundleName) == names.end()) {
    return asked + "the manifest has no bundle for the folder \"" + std::string(directory) +
           "\"; check the path, or build that folder into the content";
  }
  return asked + "the manifest lists it, but it is in neither " + folders;
}

// Loads from the engine's resources instead of a bundle, so the handle has a null record and owns
// the asset itself. A missing file returns null without a log entry; an exception is logged.
AssetWrapper* SysAsset::LoadResource(const std::string& path, engine::AssetKind type) {
  std::shared_ptr<engine::Object> asset;
  try {
    std::optional<std::filesystem::path> file = engine::Resources::Find(path);
    if (!file) return nullptr;
    bool isTemplate = file->extension() == engine::kTemplateExtension;
    if (isTemplate && (type == engine::AssetKind::Any || type == engine::AssetKind::Template)) {
      asset = std::make_shared<TemplateAsset>(path, engine::Resources::LoadTemplate(path));
    } else if (!isTemplate && type != engine::AssetKind::Template) {
      std::optional<std::vector<uint8_t>> bytes = engine::Resources::LoadBytes(path);
      engine::AssetKind kind = type == engine::AssetKind::Any ? engine::AssetKind::Bytes : type;
      if (bytes) asset = engine::AssetDecoders::Decode(path, kind, std::move(*bytes));
    }
  } catch (const std::exception& error) {
    // A resource that exists but does not load is a broken package.
    Log::Error("Resource cannot be loaded:", path, error.what());
    return nullptr;
  }
  if (!asset) return nullptr;
  // The raw pointer is read first because argument evaluation order is unspecified: inside the
  // call, `asset` might already have been moved from.
  engine::Object* object = asset.get();
  return AssetWrapper::Get(nullptr, object, std::move(asset));
}

}  // namespace brio
