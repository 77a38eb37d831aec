#pragma once
// LoadBundleOperation: one pending asynchronous open of a bundle file,
// shared by every load that needs that bundle while it is being opened.
// The load that starts it does not count itself in `reference`; each load
// that joins it later adds one, so whoever completes it can credit the new
// record with one count per waiting load. A load stopped while it waits
// takes its one back, so `reference` is the number of waiting loads minus
// one: -1 once none is left.
#include <cstdint>
#include <memory>

#include <brio/engine/bundle/bundle.h>

namespace brio {

class LoadBundleOperation {
 public:
  void InitializeWith(std::shared_ptr<engine::BundleOpenRequest> impl) { impl_ = std::move(impl); }

  int32_t reference() const { return reference_; }
  int32_t Retain() { return ++reference_; }
  int32_t Release() { return --reference_; }

  // The open has ended (frame tasks wait on this).
  bool keepWaiting() const { return impl_->keepWaiting(); }
  bool done() const { return impl_->done(); }
  // The opened bundle or null; reading it finishes the open at once.
  const std::shared_ptr<engine::Bundle>& assetBundle() const { return impl_->result(); }
  bool success() const { return assetBundle() != nullptr; }

 private:
  std::shared_ptr<engine::BundleOpenRequest> impl_;
  int32_t reference_ = 0;
};

}  // namespace brio
