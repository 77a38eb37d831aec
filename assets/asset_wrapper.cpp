/*
 * Gives callers a pooled handle to one asset and ties its users to the bundle it came from.
 * Require and CloneObject register the user or the new copy as an owner on the bundle record,
 * which keeps that record in use until the owner dies or is released. A handle without a bundle,
 * or whose record has since been disposed, skips this bookkeeping silently.
 */
#include "assets/asset_wrapper.h"

#include "assets/asset_bundle_wrapper.h"
#include "assets/record_pool.h"
#include "assets/template_asset.h"
#include "engine/instantiate.h"
#include "engine/log.h"

namespace brio {

struct AssetWrapperPool {
  static RecordPool<AssetWrapper>& Instance() {
    static auto* pool = new RecordPool<AssetWrapper>();  // lives as long as the process
    return *pool;
  }
};

AssetWrapper* AssetWrapper::Get(AssetBundleWrapper* bundle, std::shared_ptr<engine::Asset> asset) {
  AssetWrapper* handle = AssetWrapperPool::Instance().Take([] { return new AssetWrapper(); });
  handle->bundle_ = bundle;
  handle->bundleGeneration_ = bundle != nullptr ? bundle->generation() : 0;
  handle->asset_ = asset;
  // A bundled asset is held only weakly, so the bundle can unload it; without a bundle the handle
  // itself must keep it alive. The move comes last because asset_ needs the pointer first.
  handle->kept_ = bundle != nullptr ? nullptr : std::move(asset);
  return handle;
}

void AssetWrapper::Dispose() {
  kept_.reset();  // a pooled handle must not keep a resource alive
  AssetWrapperPool::Instance().Put(this);
}

AssetBundleWrapper* AssetWrapper::bundle() const {
  // A handle made at generation 3 stops matching once Dispose raises the record to 4.
  return bundle_ != nullptr && bundle_->generation() == bundleGeneration_ ? bundle_ : nullptr;
}

std::shared_ptr<engine::Asset> AssetWrapper::asset() const { return asset_.lock(); }

std::shared_ptr<engine::Asset> AssetWrapper::Require(const OwnerLink& user) const {
  RegisterOwner(user);
  return asset();
}

void AssetWrapper::RegisterOwner(const OwnerLink& owner) const {
  if (AssetBundleWrapper* record = bundle()) record->Retain(owner);
}

engine::SceneObject* AssetWrapper::CloneObject(const std::string& name) const {
  std::shared_ptr<engine::Asset> original = asset();
  if (!original) throw Error("No asset to clone");
  auto templ = std::dynamic_pointer_cast<TemplateAsset>(original);
  if (!templ) throw Error("Invalid conversion of asset " + original->name() + " to a template");
  engine::SceneObject* copy = engine::Instantiate(templ->templ());
  copy->set_name(name.empty() ? templ->objectName() : name);
  // The copy becomes the owner, so destroying it ends its hold without a Release.
  RegisterOwner(copy);
  return copy;
}

void AssetWrapper::LogCurrentException() { engine::EngineLog::CurrentException(); }

void AssetWrapper::Release(const OwnerLink& user) const {
  if (AssetBundleWrapper* record = bundle()) record->Release(user);
}

}  // namespace brio
