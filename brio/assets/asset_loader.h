#pragma once
// AssetLoader: one asynchronous load request, pooled. Requests for the same
// path that arrive while one is queued are merged into it as `childs` and
// get their results from it, each with its own handle and user data.
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <brio/assets/asset_load_result.h>
#include <brio/engine/content/asset.h>

namespace brio {

template <class T>
class RecordPool;

using AssetLoadCallback = std::function<void(const AssetLoadResult& result)>;

class AssetLoader {
 public:
  // A cleared loader from the pool (or a new one).
  static AssetLoader* Get();

  std::string path;
  engine::AssetKind type = engine::AssetKind::Any;
  AssetLoadCallback onLoad;
  int64_t handle = -1;
  std::any userData;
  std::vector<AssetLoader*> childs;

  // Merges a later request for the same path.
  void Add(AssetLoader* loader) { childs.push_back(loader); }
  // Calls back this request (a failing callback is logged as an exception)
  // and then each merged child in order, then returns every one of them to
  // the pool.
  void Finish(AssetLoadResult& result);
  // Back to the pool, dropping the callback and user data; on a loader that
  // is in the pool already it only logs a warning.
  void Dispose();

  AssetLoader(const AssetLoader&) = delete;
  AssetLoader& operator=(const AssetLoader&) = delete;

 private:
  AssetLoader() = default;
  friend struct AssetLoaderPool;
  template <class>
  friend class RecordPool;
  bool inPool_ = false;  // written by its pool only: whether it is free
};

}  // namespace brio
