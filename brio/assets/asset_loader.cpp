/*
 * Recycles load requests through a process-wide pool and hands one result to a request and
 * everything merged into it. The same result object travels through all the callbacks, so each
 * request with a callback writes its own handle and user data into it first.
 */
#include <brio/assets/asset_loader.h>

#include <brio/assets/detail/record_pool.h>
#include <brio/core/log.h>
#include <brio/engine/log.h>

namespace brio {

struct AssetLoaderPool {
  static RecordPool<AssetLoader>& Instance() {
    static auto* pool = new RecordPool<AssetLoader>();  // lives as long as the process
    return *pool;
  }
};

AssetLoader* AssetLoader::Get() {
  AssetLoader* loader = AssetLoaderPool::Instance().Take([] { return new AssetLoader(); });
  loader->path.clear();
  loader->type = engine::AssetKind::Any;
  loader->onLoad = nullptr;
  loader->handle = -1;
  loader->userData.reset();
  loader->childs.clear();
  return loader;
}

void AssetLoader::Finish(AssetLoadResult& result) {
  if (onLoad) {
    result.handle = handle;
    result.userData = userData;
    try {
      onLoad(result);
    } catch (...) {
      engine::EngineLog::CurrentException();
    }
  }
  // Each child's Finish() also disposes that child, so only the pointers are left to clear.
  for (AssetLoader* child : childs) child->Finish(result);
  childs.clear();
  // Pooling comes last: a load started inside a callback cannot be given this loader while it is
  // still in use.
  Dispose();
}

void AssetLoader::Dispose() {
  if (RecordPool<AssetLoader>::IsFree(this)) {
    Log::Warn("AssetLoader.Dispose: the loader of", path, "is in the pool already; the second Dispose is ignored");
    return;
  }
  // Drop what the request captured, so a pooled loader keeps nothing alive.
  onLoad = nullptr;
  userData.reset();
  AssetLoaderPool::Instance().Put(this);
}

}  // namespace brio
