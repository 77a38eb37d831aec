#pragma once
// AssetBundleWrapper: the record of one opened bundle, registered with the
// asset service under its full bundle name. A record stays loaded while
// anything holds it: counted holds (`reference`: loaders, dependent bundles,
// callers that Retain it) and owner holds (weak links that end by themselves
// when their object is destroyed). The service's idle poll unloads a record
// some seconds after the last hold ended.
//
// Records are pooled: Dispose() unloads the bundle and puts the record back
// for the next Get(). The memory of a record is never freed while the
// process runs, and every Dispose() moves it to a new `generation`, so a
// handle that remembers (record, generation) can tell that the record it
// came from is gone, even after the record was reused for another bundle.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <brio/engine/bundle/bundle.h>
#include <brio/engine/object.h>
#include <brio/engine/weak.h>

namespace brio {

template <class T>
class RecordPool;

class AssetWrapper;

class AssetBundleWrapper {
 public:
  // A record from the pool (or a new one), reset for `name` and `assetBundle`:
  // no counts, no owners, no dependencies, no cached assets, not ready.
  static AssetBundleWrapper* Get(std::string name, std::shared_ptr<engine::Bundle> assetBundle);

  const std::string& name() const { return name_; }
  int32_t reference() const { return reference_; }
  const std::shared_ptr<engine::Bundle>& assetBundle() const { return assetBundle_; }
  const std::vector<AssetBundleWrapper*>& dependencies() const { return dependencies_; }
  // The real time at which the record was first found idle; 0 while it has
  // not been found idle since its last hold.
  float unusedTime() const { return unusedTime_; }
  // True once the dependency list has been attached.
  bool ready() const { return ready_; }
  // Bumped by every Dispose() that returns the record to the pool.
  uint32_t generation() const { return generation_; }

  // Counted holds; each returns the new count.
  int32_t Retain() { return ++reference_; }
  int32_t Release() { return --reference_; }
  int32_t AddReference(int32_t value) { return reference_ += value; }

  // Registers an owner hold: a weak link to any engine object (a scene
  // object, a component, a loaded asset object kept by a service). Fails with
  // brio::Error("No owner set") when the owner is absent or already
  // destroyed. The same owner may hold twice.
  void Retain(engine::Object* owner);
  // Removes one owner hold of that owner, if it has one.
  void Release(engine::Object* owner);

  // Drops the links of destroyed owners; whether a live one remains.
  bool hasOwner();
  // Whether nothing holds the record. Reading it starts the idle clock (at
  // the current real time) when it finds the record idle, and clears it
  // when it finds a hold.
  bool unused();
  // A bundle of scenes, which holds no loadable assets.
  bool isStreamedSceneAssetBundle() const;
  size_t ownerCount() const { return owners_.size(); }

  // The cached handle of the named asset, loading it on first request,
  // whatever `type` is asked later. Logs "Asset not found:" and returns
  // null when the bundle lacks it.
  AssetWrapper* LoadAsset(const std::string& name, engine::AssetKind type);
  // Starts the engine's read of the asset on the thread pool. The handle is
  // made by LoadAsset once the read has finished.
  std::shared_ptr<engine::AssetReadRequest> LoadAssetAsync(const std::string& name, engine::AssetKind type);
  bool IsLoaded(const std::string& name) const { return name2asset_.contains(name); }

  // Attaches the dependency list once, taking one count on each; the record
  // is ready afterwards. Does nothing on a ready record.
  template <class List>
  void AddDependencies(const List& list) {
    if (ready_) return;
    for (AssetBundleWrapper* dependency : list) {
      dependency->Retain();
      dependencies_.push_back(dependency);
    }
    ready_ = true;
  }

  // Unless an owner holds the record, unloads each cached asset (templates
  // go with the bundle's full unload) and returns the handles to their pool.
  void UnloadUnusedAssets();
  // Gives back the counts on the dependencies, unloads the assets and the
  // bundle, and returns the record to the pool. On a record that is in the
  // pool already it only logs a warning.
  void Dispose();

  AssetBundleWrapper(const AssetBundleWrapper&) = delete;
  AssetBundleWrapper& operator=(const AssetBundleWrapper&) = delete;

 private:
  AssetBundleWrapper() = default;
  friend struct AssetBundleWrapperPool;
  template <class>
  friend class RecordPool;

  std::string name_;
  int32_t reference_ = 0;
  std::shared_ptr<engine::Bundle> assetBundle_;
  std::vector<engine::Weak<engine::Object>> owners_;
  std::vector<AssetBundleWrapper*> dependencies_;
  std::unordered_map<std::string, AssetWrapper*> name2asset_;
  float unusedTime_ = 0;
  bool ready_ = false;
  uint32_t generation_ = 0;
  bool inPool_ = false;  // written by its pool only: whether it is free
};

}  // namespace brio
