// SysAsset: the registry of bundle records and their unloading.
#include <brio/assets/sys_asset.h>
#include <brio/engine/time.h>

namespace brio {

AssetBundleWrapper* SysAsset::FindBundle(const std::string& bundleName) const {
  auto found = name2bundle.find(bundleName);
  return found != name2bundle.end() ? found->second : nullptr;
}

const LoadBundleOperation* SysAsset::FindRequest(const std::string& bundleName) const {
  auto found = name2req.find(bundleName);
  return found != name2req.end() ? found->second.get() : nullptr;
}

AssetBundleWrapper* SysAsset::CreateBundle(const std::string& bundleName,
                                           std::shared_ptr<engine::Bundle> assetBundle) {
  return AssetBundleWrapper::Get(bundleName, std::move(assetBundle));
}

void SysAsset::AddBundle(AssetBundleWrapper* record) {
  // emplace refuses a name that is already present, and the throw comes before bundles_.Add, so
  // the map and the polled list keep holding the same records.
  if (!name2bundle.emplace(record->name(), record).second) {
    throw Error("Bundle already registered: " + record->name());
  }
  bundles_.Add(record);
}

void SysAsset::RemoveBundle(AssetBundleWrapper* record) {
  // Both containers let go of the record before Dispose, so neither FindBundle nor the poll can
  // hand out a disposed one.
  name2bundle.erase(record->name());
  bundles_.Remove(record);
  record->Dispose();
}

void SysAsset::PollIdleBundles() {
  // Removals elsewhere can leave the cursor past the end: with poll_ at 5 and three records left,
  // the sweep restarts at 0.
  if (poll_ >= bundles_.Count()) poll_ = 0;
  while (poll_ < bundles_.Count()) {
    AssetBundleWrapper* record = bundles_[poll_];
    // A held record is skipped without reading `unused`, so its idle clock
    // keeps its value.
    if (record->reference() <= 0 && record->unused() &&
        engine::Time::realtimeSinceStartup() > record->unusedTime() + expire) {
      RemoveBundle(record);
      return;  // one unload per frame; the next frame resumes here
    }
    ++poll_;
  }
}

int32_t SysAsset::UnloadUnusedBundlesPass() {
  // Idle records are collected first because RemoveBundle erases from name2bundle, which would
  // invalidate the iterator of the loop over it. Unlike the poll, this pass does not wait for
  // `expire`.
  BetterList<AssetBundleWrapper*> idle;
  for (auto& [name, record] : name2bundle) {
    if (record->unused()) idle.Add(record);
  }
  for (AssetBundleWrapper* record : idle) RemoveBundle(record);
  return idle.Count();
}

void SysAsset::UnloadUnusedBundles() {
  // Records that turn unused only while the first pass disposes others are caught by the second.
  // Any that turn unused during the second wait for a later call or the poll.
  UnloadUnusedBundlesPass();
  UnloadUnusedBundlesPass();
}

}  // namespace brio
