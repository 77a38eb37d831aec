#pragma once
// AssetLoaderQueue: the pending requests of one priority, spread over a
// fixed number of lanes. Each lane is served by one frame task of the asset
// service, which works on the lane's first request until it has finished.
// A request for a path that is already queued (in any lane) is merged into
// the earlier one instead of being queued again.
#include <cstdint>
#include <vector>

#include <brio/assets/asset_loader.h>
#include <brio/core/better_list.h>

namespace brio {

class AssetLoaderQueue {
 public:
  AssetLoaderQueue(int32_t proi, int32_t count);
  ~AssetLoaderQueue();
  AssetLoaderQueue(const AssetLoaderQueue&) = delete;
  AssetLoaderQueue& operator=(const AssetLoaderQueue&) = delete;

  // Merges the loader into a queued one of the same path, or appends it to
  // the next lane in turn.
  void Add(AssetLoader* loader);
  // The first loader of lane `index`, or null.
  AssetLoader* Peek(int32_t index) const;
  // Removes the first loader of the lane; false when the lane is empty.
  bool Pop(int32_t index);

  // Whether the lanes may start a new request in this frame.
  bool running = false;
  // Requests in the lanes, waiting or in progress (merged ones not counted).
  int32_t loaderCount() const { return loaderCount_; }
  int32_t proi() const { return proi_; }
  int32_t sheetCount() const { return static_cast<int32_t>(loaderSheet_.size()); }
  // Requests queued in one lane, the one in progress included.
  int32_t LaneCount(int32_t index) const { return loaderSheet_[index].Count(); }

 private:
  std::vector<BetterList<AssetLoader*>> loaderSheet_;
  int32_t balance_ = 0;
  int32_t loaderCount_ = 0;
  int32_t proi_;
};

}  // namespace brio
