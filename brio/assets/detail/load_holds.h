#pragma once
// The counts an asynchronous load holds while it waits, kept so that a load
// whose frame task is stopped mid-wait (the service disabled or destroyed)
// gives back exactly what it would have given back had it gone on.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <brio/assets/asset_bundle_wrapper.h>
#include <brio/assets/load_bundle_operation.h>
#include <brio/assets/sys_asset.h>
#include <brio/core/better_list.h>

namespace brio::detail {

// Bundle records on which the load holds one count each; the counts go back
// when the list goes.
class HeldCounts {
 public:
  HeldCounts() = default;
  HeldCounts(const HeldCounts&) = delete;
  HeldCounts& operator=(const HeldCounts&) = delete;
  ~HeldCounts() {
    for (AssetBundleWrapper* record : records_) record->Release();
  }

  // Takes a count on `record`.
  void Take(AssetBundleWrapper* record) {
    record->Retain();
    records_.Add(record);
  }
  // Keeps a count that was taken for this load already.
  void Adopt(AssetBundleWrapper* record) { records_.Add(record); }

  const BetterList<AssetBundleWrapper*>& records() const { return records_; }
  int32_t Count() const { return records_.Count(); }

 private:
  BetterList<AssetBundleWrapper*> records_;
};

// The pending opens that the load has joined (or started) and not yet
// settled, by bundle name. An open left unsettled when the list goes is
// left as the load would have left it on resuming: still pending, it no
// longer counts the load among its waiters; completed by another load, the
// count that load credited to the new record for this one is given back.
class JoinedOpens {
 public:
  explicit JoinedOpens(const SysAsset& assets) : assets_(assets) {}
  JoinedOpens(const JoinedOpens&) = delete;
  JoinedOpens& operator=(const JoinedOpens&) = delete;
  ~JoinedOpens() {
    for (auto& [name, operation] : opens_) {
      if (operation) Leave(name, *operation);
    }
  }

  // Appends the open of `name`, or a null entry for a name that needs none.
  void Add(std::string name, std::shared_ptr<LoadBundleOperation> operation) {
    opens_.emplace_back(std::move(name), std::move(operation));
  }
  const std::shared_ptr<LoadBundleOperation>& operator[](size_t index) const { return opens_[index].second; }
  size_t size() const { return opens_.size(); }
  // The load has taken the open's outcome into account itself.
  void Settle(size_t index) { opens_[index].second.reset(); }

 private:
  void Leave(const std::string& name, LoadBundleOperation& operation) {
    if (assets_.FindRequest(name) == &operation) {
      operation.Release();
    } else if (AssetBundleWrapper* record = assets_.FindBundle(name)) {
      record->Release();
    }
  }

  const SysAsset& assets_;
  std::vector<std::pair<std::string, std::shared_ptr<LoadBundleOperation>>> opens_;
};

}  // namespace brio::detail
