// SysAsset: the manifest, bundle names and bundle files.
#include <brio/assets/bundle_locator.h>
#include <brio/assets/sys_asset.h>
#include <brio/engine/log.h>

namespace brio {

std::vector<std::string> SysAsset::GetAllDependencies(const std::string& bundleName) const {
  if (!manifest_) return {};
  return manifest_->DependenciesOf(bundleName);
}

std::shared_ptr<engine::Bundle> SysAsset::LoadBundleFromFile(const std::string& bundleName) const {
  return engine::Bundle::Open(BundleLocator::Locate(bundleName), ABPadding);
}

std::shared_ptr<engine::BundleOpenRequest> SysAsset::LoadBundleFromFileAsync(const std::string& bundleName) const {
  return engine::Bundle::OpenAsync(BundleLocator::Locate(bundleName), ABPadding);
}

void SysAsset::LoadManifest(std::function<void(bool)> callback) {
  // The old manifest's bundle loses its owner here; it is unloaded like
  // any idle bundle unless the load below takes it up again.
  manifest_.reset();
  StartTask(LoadManifestInternal(std::move(callback)));
}

engine::FrameTask SysAsset::LoadManifestInternal(std::function<void(bool)> callback) {
  const std::string bundleName(ABManifest);
  co_await engine::SubTask{LoadBundleAsync(bundleName, LoaderPriority::High)};
  bool result = false;
  if (AssetBundleWrapper* record = FindBundle(bundleName)) {
    AssetWrapper* handle = record->LoadAsset(std::string(engine::BundleManifest::AssetName), engine::AssetKind::Manifest);
    // The clone owns the manifest bundle for as long as it is held.
    std::shared_ptr<engine::BundleManifest> clone =
        handle != nullptr ? handle->CloneAsset<engine::BundleManifest>() : nullptr;
    if (clone) {
      manifest_ = std::move(clone);
      hash2name.Rebuild(manifest_->bundleNames());
      result = true;
    }
  }
  if (callback) {
    try {
      callback(result);
    } catch (...) {
      engine::EngineLog::CurrentException();
    }
  }
}

}  // namespace brio
