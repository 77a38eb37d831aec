/*
 * Keeps one pooled record per loaded bundle, with the asset handles taken from it and the users
 * that keep it in use. Get hands out a reset record, and LoadAsset fills its cache of handles by
 * asset name. A reference count and weak links to owner objects together decide whether the bundle
 * is unused, and since when. Dispose releases the dependencies, unloads the bundle and puts the
 * record back in the pool, after which the pointer may serve another bundle.
 */
#include <brio/assets/asset_bundle_wrapper.h>

#include <algorithm>

#include <brio/assets/asset_wrapper.h>
#include <brio/assets/detail/record_pool.h>
#include <brio/core/log.h>
#include <brio/engine/error.h>
#include <brio/engine/time.h>

namespace brio {

struct AssetBundleWrapperPool {
  static RecordPool<AssetBundleWrapper>& Instance() {
    static auto* pool = new RecordPool<AssetBundleWrapper>();  // lives as long as the process
    return *pool;
  }
};

AssetBundleWrapper* AssetBundleWrapper::Get(std::string name, std::shared_ptr<engine::Bundle> assetBundle) {
  AssetBundleWrapper* record = AssetBundleWrapperPool::Instance().Take([] { return new AssetBundleWrapper(); });
  record->name_ = std::move(name);
  record->assetBundle_ = std::move(assetBundle);
  // A recycled record still holds values from its last use, so they are cleared here. generation_
  // is left alone and keeps counting across uses.
  record->reference_ = 0;
  record->unusedTime_ = 0;
  record->ready_ = false;
  record->owners_.clear();
  record->dependencies_.clear();
  record->name2asset_.clear();
  return record;
}

void AssetBundleWrapper::Retain(engine::Object* owner) {
  if (owner == nullptr || owner->isBeingDestroyed()) throw Error("No owner set");
  owners_.emplace_back(owner);
}

void AssetBundleWrapper::Release(engine::Object* owner) {
  if (owner == nullptr) return;
  // A dead link reads null, so it never matches a live object that now
  // lives at the same address.
  auto found = std::find(owners_.begin(), owners_.end(), owner);
  // Removes one link only: an owner that was retained twice needs two releases.
  if (found != owners_.end()) owners_.erase(found);
}

bool AssetBundleWrapper::hasOwner() {
  // Owners destroyed without a Release are dropped here, so asking also prunes the list.
  std::erase_if(owners_, [](const engine::Weak<engine::Object>& link) { return !link.alive(); });
  return !owners_.empty();
}

bool AssetBundleWrapper::unused() {
  if (reference_ > 0 || hasOwner()) {
    unusedTime_ = 0;
    return false;
  }
  // Zero means not yet seen unused. Only the first unused check stamps the time: found idle at
  // 12.5 s, it stays 12.5 on later checks until a use sets it back to zero.
  if (unusedTime_ == 0) unusedTime_ = engine::Time::realtimeSinceStartup();
  return true;
}

bool AssetBundleWrapper::isStreamedSceneAssetBundle() const { return assetBundle_ && assetBundle_->holdsScenes(); }

AssetWrapper* AssetBundleWrapper::LoadAsset(const std::string& name, engine::AssetKind type) {
  if (auto cached = name2asset_.find(name); cached != name2asset_.end()) return cached->second;
  engine::Object* asset = assetBundle_ ? assetBundle_->Load(name, type).get() : nullptr;
  if (asset == nullptr) {
    // A failed load is not cached, so the next call asks the bundle again.
    Log::Error("Asset not found:", name);
    return nullptr;
  }
  AssetWrapper* handle = AssetWrapper::Get(this, asset);
  name2asset_.emplace(name, handle);
  return handle;
}

std::shared_ptr<engine::AssetReadRequest> AssetBundleWrapper::LoadAssetAsync(const std::string& name,
                                                                            engine::AssetKind type) {
  return assetBundle_->LoadAsync(name, type);
}

void AssetBundleWrapper::UnloadUnusedAssets() {
  if (hasOwner()) return;
  for (auto& [name, handle] : name2asset_) {
    // Templates may still have live clones; they go with the full unload.
    auto* asset = dynamic_cast<engine::Asset*>(handle->asset());
    bool isTemplate = asset != nullptr && asset->kind() == engine::AssetKind::Template;
    if (!isTemplate && assetBundle_) assetBundle_->Unload(name);
    handle->Dispose();
  }
  name2asset_.clear();
}

void AssetBundleWrapper::Dispose() {
  // Putting a record back twice could let the pool hand it to two users at once.
  if (RecordPool<AssetBundleWrapper>::IsFree(this)) {
    Log::Warn("AssetBundleWrapper.Dispose: the record of", name_, "is in the pool already; the second Dispose is ignored");
    return;
  }
  for (AssetBundleWrapper* dependency : dependencies_) dependency->Release();
  dependencies_.clear();
  ready_ = false;
  // Must come before assetBundle_ is reset, because it unloads assets through it; UnloadAll then
  // covers the templates it skips.
  UnloadUnusedAssets();
  name2asset_.clear();
  owners_.clear();
  if (assetBundle_) {
    assetBundle_->UnloadAll();
    assetBundle_.reset();
  }
  // A generation noted before this point no longer matches, which tells an old use of the record
  // from a new one.
  ++generation_;
  AssetBundleWrapperPool::Instance().Put(this);
}

}  // namespace brio
