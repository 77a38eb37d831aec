/*
 * Tracks one loaded bundle per pooled record: who holds it, which asset handles came from it and
 * since when it has been idle. A record starts in Get, hands out handles through LoadAsset and
 * returns to the pool in Dispose. It is in use while reference_ is above zero or an owner lives;
 * owners are weak links, so one that dies without calling Release drops out at the next hasOwner.
 */
#include "assets/asset_bundle_wrapper.h"

#include <algorithm>

#include "assets/asset_wrapper.h"
#include "assets/record_pool.h"
#include "core/log.h"
#include "engine/error.h"
#include "engine/time.h"

namespace brio {

struct AssetBundleWrapperPool {
  static RecordPool<AssetBundleWrapper>& Instance() {
    static auto* pool = new RecordPool<AssetBundleWrapper>();  // lives as long as the process
    return *pool;
  }
};

AssetBundleWrapper* AssetBundleWrapper::Get(std::string name, std::shared_ptr<engine::AssetBundle> assetBundle) {
  AssetBundleWrapper* record = AssetBundleWrapperPool::Instance().Take([] { return new AssetBundleWrapper(); });
  // A pooled record may still carry its last use, so these fields are reset. generation_ is left
  // alone: restarting it could let handles from an earlier use match again.
  record->name_ = std::move(name);
  record->assetBundle_ = std::move(assetBundle);
  record->reference_ = 0;
  record->unusedTime_ = 0;
  record->ready_ = false;
  record->owners_.clear();
  record->dependencies_.clear();
  record->name2asset_.clear();
  return record;
}

void AssetBundleWrapper::Retain(const OwnerLink& owner) {
  if (!owner.alive()) throw Error("No owner set");
  owners_.push_back(owner);
}

void AssetBundleWrapper::Release(const OwnerLink& owner) {
  // Takes out one entry, so an owner retained twice needs two releases.
  auto found = std::find_if(owners_.begin(), owners_.end(), [&](const OwnerLink& link) { return link.SameOwner(owner); });
  if (found != owners_.end()) owners_.erase(found);
}

bool AssetBundleWrapper::hasOwner() {
  std::erase_if(owners_, [](const OwnerLink& link) { return !link.alive(); });
  return !owners_.empty();
}

bool AssetBundleWrapper::unused() {
  if (reference_ > 0 || hasOwner()) {
    unusedTime_ = 0;
    return false;
  }
  // Stamped only at the first idle check: idle at 12 s and asked again at 15 s, it stays 12.
  if (unusedTime_ == 0) unusedTime_ = engine::Time::realtimeSinceStartup();
  return true;
}

bool AssetBundleWrapper::isStreamedSceneAssetBundle() const { return assetBundle_ && assetBundle_->isSceneBundle(); }

AssetWrapper* AssetBundleWrapper::LoadAsset(const std::string& name, engine::AssetKind type) {
  if (auto cached = name2asset_.find(name); cached != name2asset_.end()) return cached->second;
  std::shared_ptr<engine::Asset> asset = assetBundle_ ? assetBundle_->LoadAsset(name, type).lock() : nullptr;
  // A failed load is not cached, so the next call tries again.
  if (!asset) {
    Log::Error("Asset not found:", name);
    return nullptr;
  }
  AssetWrapper* handle = AssetWrapper::Get(this, std::move(asset));
  name2asset_.emplace(name, handle);
  return handle;
}

std::shared_ptr<engine::AssetReadRequest> AssetBundleWrapper::LoadAssetAsync(const std::string& name,
                                                                            engine::AssetKind type) {
  return assetBundle_->LoadAssetAsync(name, type);
}

void AssetBundleWrapper::UnloadUnusedAssets() {
  if (hasOwner()) return;
  for (auto& [name, handle] : name2asset_) {
    std::shared_ptr<engine::Asset> asset = handle->asset();
    // Templates may still have live clones; they go with the full unload.
    bool isTemplate = asset && asset->kind() == engine::AssetKind::Template;
    // Dropped before the unload so that this local reference does not keep the asset alive.
    asset.reset();
    if (!isTemplate && assetBundle_) assetBundle_->UnloadAsset(name);
    handle->Dispose();
  }
  name2asset_.clear();
}

void AssetBundleWrapper::Dispose() {
  for (AssetBundleWrapper* dependency : dependencies_) dependency->Release();
  dependencies_.clear();
  ready_ = false;
  UnloadUnusedAssets();
  name2asset_.clear();
  owners_.clear();
  if (assetBundle_) {
    assetBundle_->Unload();
    assetBundle_.reset();
  }
  // Handles made earlier hold the old number, so their bundle() gives null even once this record
  // serves another bundle.
  ++generation_;
  AssetBundleWrapperPool::Instance().Put(this);
}

}  // namespace brio
