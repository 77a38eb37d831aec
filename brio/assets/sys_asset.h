#pragma once
// SysAsset: the asset system. Assets are addressed by asset path
// ("Assets/Content/Core/Preload.asset"); all assets of one directory live in
// one bundle, named by the hash of the directory (see ComputePathHash) and
// listed with its dependencies in the manifest bundle.
//
// The service keeps one record per opened bundle (AssetBundleWrapper) and
// unloads what nothing holds: once per frame its idle poll unloads at most
// one record that has been idle for `expire` seconds of real time;
// UnloadUnusedBundles() unloads every idle record at once.
//
// Loads come in two families:
//  - synchronous: LoadAsset opens the bundle and its dependencies on the
//    spot and returns the asset's handle (or null, with the reason logged);
//    LoadResource reads the built-in resources and needs no instance;
//  - asynchronous: LoadAssetAsync queues a request at a priority and calls
//    back some frames later (a quit before then is warned about). Three queues (High, Normal, Low) with 1, 5 and 1
//    lanes; each frame only the highest queue that has work may start new
//    requests. Requests for a path already queued are merged into the queued
//    one and called back after it, in request order.
// Both families share the registry: a synchronous load that needs a bundle
// whose asynchronous open is pending finishes that open and takes it over.
//
// Everything runs on the main thread.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <brio/assets/asset_bundle_wrapper.h>
#include <brio/assets/asset_load_result.h>
#include <brio/assets/asset_loader.h>
#include <brio/assets/asset_loader_queue.h>
#include <brio/assets/asset_wrapper.h>
#include <brio/assets/bundle_naming.h>
#include <brio/assets/load_bundle_operation.h>
#include <brio/assets/loader_priority.h>
#include <brio/core/better_list.h>
#include <brio/core/mono_singleton.h>
#include <brio/engine/content/bundle_manifest.h>
#include <brio/engine/frame_task.h>

namespace brio {

class SysAsset : public MonoSingleton<SysAsset> {
 public:
  // Cloned from the built-in template that carries its settings.
  static constexpr MonoSingletonAttribute monoSingleton{.path = "Core/SysAsset", .hideFlags = 0, .resource = true};

  using AssetLoader = brio::AssetLoader;
  using AssetLoaderQueue = brio::AssetLoaderQueue;

  static constexpr std::string_view ABExt = BundleNaming::ABExt;
  static constexpr std::string_view ABManifest = BundleNaming::ABManifest;
  static constexpr uint32_t ABPadding = BundleNaming::ABPadding;

  SysAsset();
  ~SysAsset() override;

  // Seconds a record must stay idle before the idle poll unloads it; a
  // setting of the service's template.
  float expire = 0;

  // The hashed bundle name of an asset path: MD5 of its lower-cased
  // directory, as 32 lower-case hex digits, plus ".ab".
  static std::string ComputePathHash(std::string_view path) { return BundleNaming::ComputePathHash(path); }
  // The full bundle name of an asset path: the name the manifest lists for
  // its hash, or the hashed name itself.
  std::string ToBundleName(std::string_view path) const { return hash2name.ToBundleName(path); }

  // (Re)loads the manifest from the bundle "ABManifest.abmanifest" (opened
  // at High priority, or found registered) and calls `callback` once with
  // whether it succeeded. The previous manifest is dropped first.
  void LoadManifest(std::function<void(bool)> callback);
  // The manifest held now, or null.
  const std::shared_ptr<engine::BundleManifest>& manifest() const { return manifest_; }

  // ---- synchronous loads ----
  // The handle of the asset at `path`, opening its bundle and dependencies
  // as needed; null (and the reason logged) when it cannot be had. A scene
  // bundle's path gives a handle without asset. The bundle keeps no hold
  // from the load: register an owner through the handle to keep it.
  AssetWrapper* LoadAsset(const std::string& path, engine::AssetKind type = engine::AssetKind::Any);
  // A built-in resource by its path without extension ("Core/SysAsset"), as a
  // handle without bundle that belongs to the caller; null (not logged) when
  // there is none. Templates load as TemplateAsset, other files by `type`
  // (bytes when Any); a file that exists but does not load is logged.
  static AssetWrapper* LoadResource(const std::string& path, engine::AssetKind type = engine::AssetKind::Any);
  // The resource when it loads as a T; null otherwise.
  template <class T>
  static AssetWrapper* LoadResource(const std::string& path) {
    AssetWrapper* handle = LoadResource(path);
    if (handle != nullptr && dynamic_cast<T*>(handle->asset()) == nullptr) {
      handle->Dispose();
      return nullptr;
    }
    return handle;
  }

  // ---- asynchronous loads ----
  // Queues a request and returns its handle (counting up from 0 across all
  // queues), or -1 for an empty path (logged; no handle is used up). The
  // callback receives the result some frames later.
  int64_t LoadAssetAsync(const std::string& path, int32_t proi = LoaderPriority::Normal);
  int64_t LoadAssetAsync(const std::string& path, AssetLoadCallback onLoad, int32_t proi = LoaderPriority::Normal);
  int64_t LoadAssetAsync(const std::string& path, AssetLoadCallback onLoad, engine::AssetKind type,
                         int32_t proi = LoaderPriority::Normal);
  int64_t LoadAssetAsync(const std::string& path, AssetLoadCallback onLoad, engine::AssetKind type, std::any userData,
                         int32_t proi = LoaderPriority::Normal);

  // Unloads every idle record now, in two passes, so that dependencies that
  // only the first pass's records held go too.
  void UnloadUnusedBundles();

  // ---- the registry, read-only ----
  AssetBundleWrapper* FindBundle(const std::string& bundleName) const;
  const LoadBundleOperation* FindRequest(const std::string& bundleName) const;
  // Records in registration order (the idle poll's order).
  const BetterList<AssetBundleWrapper*>& bundles() const { return bundles_; }
  const AssetLoaderQueue& loaderQueue(int32_t proi) const { return *loaderQueues_[proi]; }
  // Asynchronous loads queued or in progress in all queues (merged ones not
  // counted), and bundle opens pending (for those loads, the manifest or
  // dependencies): both 0 once every callback has run.
  int32_t pendingLoads() const;
  int32_t pendingOpens() const { return static_cast<int32_t>(name2req.size()); }

 protected:
  void OnEnabled() override;
  void OnDestroying() override;
  void OnUpdate() override;
  // Warns when asynchronous loads are still pending: their callbacks will
  // never run, and a loop that ended too soon is easily missed otherwise.
  void OnQuit() override;

 private:
  // Manifest and files.
  std::vector<std::string> GetAllDependencies(const std::string& bundleName) const;
  std::shared_ptr<engine::Bundle> LoadBundleFromFile(const std::string& bundleName) const;
  std::shared_ptr<engine::BundleOpenRequest> LoadBundleFromFileAsync(const std::string& bundleName) const;
  engine::FrameTask LoadManifestInternal(std::function<void(bool)> callback);

  // Registry.
  AssetBundleWrapper* CreateBundle(const std::string& bundleName, std::shared_ptr<engine::Bundle> assetBundle);
  void AddBundle(AssetBundleWrapper* record);
  void RemoveBundle(AssetBundleWrapper* record);
  void PollIdleBundles();
  int32_t UnloadUnusedBundlesPass();

  // Synchronous loading.
  // `forPath`: the asset asked for, named in the warning when the bundle
  // cannot be opened.
  AssetBundleWrapper* LoadBundle(const std::string& bundleName, std::string_view forPath = {});
  // Why a bundle that the load of `path` needs was not found, for the warning.
  std::string WhyBundleNotFound(const std::string& bundleName, std::string_view path) const;
  // The bundle of `bundleName` from its pending open (taking it over, with
  // the open's joiner count in `credit`) or from file; null when it cannot be opened.
  std::shared_ptr<engine::Bundle> TakeBundleNow(const std::string& bundleName, int32_t& credit);
  // The records of the registered dependencies of `record`, attached to it.
  void AttachRegisteredDependencies(AssetBundleWrapper* record);

  // Asynchronous loading.
  void SelectQueue();
  engine::FrameTask LaneTask(AssetLoaderQueue* queue, int32_t index);
  engine::FrameTask LoadBundleAsync(std::string bundleName, int32_t proi = LoaderPriority::High);
  template <class Request>
  engine::FrameTask WaitReqInternal(std::shared_ptr<Request> request);
  std::shared_ptr<LoadBundleOperation> JoinOrStartOpen(const std::string& bundleName);

  std::shared_ptr<engine::BundleManifest> manifest_;
  BundleNameMap hash2name;
  std::unordered_map<std::string, AssetBundleWrapper*> name2bundle;
  BetterList<AssetBundleWrapper*> bundles_;
  // Pending opens; waiting loads share them, and one that finds its open
  // gone from here knows another load completed it.
  std::unordered_map<std::string, std::shared_ptr<LoadBundleOperation>> name2req;
  int32_t poll_ = 0;
  std::vector<std::unique_ptr<AssetLoaderQueue>> loaderQueues_;
  int64_t handle_ = 0;
};

}  // namespace brio
