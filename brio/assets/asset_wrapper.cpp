/*
 * Pairs an asset with its bundle record and passes owner holds on to that record. Every access to
 * the record goes through bundle(), which compares generations, so a handle that outlives its
 * bundle registers and releases nothing.
 */
#include <brio/assets/asset_wrapper.h>

#include <brio/assets/asset_bundle_wrapper.h>
#include <brio/assets/detail/record_pool.h>
#include <brio/assets/template_asset.h>
#include <brio/core/log.h>
#include <brio/engine/spawn.h>
#include <brio/engine/log.h>

namespace brio {

struct AssetWrapperPool {
  static RecordPool<AssetWrapper>& Instance() {
    static auto* pool = new RecordPool<AssetWrapper>();  // lives as long as the process
    return *pool;
  }
};

AssetWrapper* AssetWrapper::Get(AssetBundleWrapper* bundle, engine::Object* asset,
                                std::shared_ptr<engine::Object> owned) {
  AssetWrapper* handle = AssetWrapperPool::Instance().Take([] { return new AssetWrapper(); });
  handle->bundle_ = bundle;
  handle->bundleGeneration_ = bundle != nullptr ? bundle->generation() : 0;
  handle->asset_ = asset;
  handle->owned_ = std::move(owned);
  return handle;
}

void AssetWrapper::Dispose() {
  if (RecordPool<AssetWrapper>::IsFree(this)) {
    Log::Warn("AssetWrapper.Dispose: the handle is in the pool already; the second Dispose is ignored");
    return;
  }
  owned_.reset();  // a pooled handle must not keep a resource alive
  AssetWrapperPool::Instance().Put(this);
}

AssetBundleWrapper* AssetWrapper::bundle() const {
  // A handle made at generation 4 reads null once Dispose() has moved the record to 5, even if the
  // record already serves another bundle.
  return bundle_ != nullptr && bundle_->generation() == bundleGeneration_ ? bundle_ : nullptr;
}

engine::Object* AssetWrapper::Require(engine::Object* user) const {
  // A refused owner throws before the asset is returned; with a live record, the hold is taken
  // even if the asset is null.
  RegisterOwner(user);
  return asset();
}

void AssetWrapper::RegisterOwner(engine::Object* owner) const {
  if (AssetBundleWrapper* record = bundle()) record->Retain(owner);
}

// The copy holds nothing on the bundle yet: Clone() registers it after checking its type. The
// errors thrown here are caught and logged there.
engine::SceneObject* AssetWrapper::CloneObject(const std::string& name) const {
  engine::Object* original = asset();
  if (original == nullptr) throw Error("No asset to clone");
  auto* templ = dynamic_cast<TemplateAsset*>(original);
  if (templ == nullptr) throw Error("Invalid conversion of asset " + original->name() + " to a template");
  engine::SceneObject* copy = engine::Spawn(templ->templ());
  copy->set_name(name.empty() ? templ->objectName() : name);
  return copy;
}

// Meant for catch blocks, where an exception is current, as in the header's templates.
void AssetWrapper::LogCurrentException() { engine::EngineLog::CurrentException(); }

void AssetWrapper::Release(engine::Object* user) const {
  if (AssetBundleWrapper* record = bundle()) record->Release(user);
}

}  // namespace brio
