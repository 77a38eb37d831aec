/*
 * Spreads requests over lanes in turn and folds a repeated path into the request already queued.
 * Peek() leaves a request in its lane, so it goes on absorbing duplicates until Pop() removes it.
 */
#include <brio/assets/asset_loader_queue.h>

namespace brio {

AssetLoaderQueue::AssetLoaderQueue(int32_t proi, int32_t count) : loaderSheet_(count), proi_(proi) {}

AssetLoaderQueue::~AssetLoaderQueue() {
  // Requests still queued when the service goes away are never called back.
  for (BetterList<AssetLoader*>& lane : loaderSheet_) {
    for (AssetLoader* loader : lane) {
      // Dispose() does not reach the childs, so they go back to the pool one by one.
      for (AssetLoader* child : loader->childs) child->Dispose();
      loader->childs.clear();
      loader->Dispose();
    }
  }
}

void AssetLoaderQueue::Add(AssetLoader* loader) {
  for (BetterList<AssetLoader*>& lane : loaderSheet_) {
    for (AssetLoader* queued : lane) {
      if (queued->path == loader->path) {
        queued->Add(loader);
        return;
      }
    }
  }
  loaderSheet_[balance_].Add(loader);
  // With three lanes, new requests go to 0, 1, 2, then 0 again; at least one lane must exist.
  balance_ = (balance_ + 1) % sheetCount();
  ++loaderCount_;
}

AssetLoader* AssetLoaderQueue::Peek(int32_t index) const {
  const BetterList<AssetLoader*>& lane = loaderSheet_[index];
  return lane.Count() > 0 ? lane[0] : nullptr;
}

bool AssetLoaderQueue::Pop(int32_t index) {
  BetterList<AssetLoader*>& lane = loaderSheet_[index];
  if (lane.Count() == 0) return false;
  lane.RemoveAt(0);
  --loaderCount_;
  return true;
}

}  // namespace brio
