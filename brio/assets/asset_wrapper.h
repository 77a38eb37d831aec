#pragma once
// AssetWrapper: the handle that every load hands out, pairing a loaded asset
// with the bundle record it came from. Taking the asset through Require(user)
// or Clone() registers an owner hold on that bundle, so the bundle stays
// loaded exactly as long as the user lives.
//
// A handle of a bundle asset belongs to its record's cache: every load of
// the same path returns the same handle while the bundle stays loaded, and
// the handle returns to the pool when the bundle is unloaded. Handles
// without a bundle (built-in resources, scene bundles) belong to the caller,
// who may Dispose() them when done.
//
// Stale handles are harmless: the handle remembers the generation of its
// record, so once that record is disposed bundle() reads null and nothing
// is registered on the record's next life; the asset is a weak link that
// reads null once the bundle unloaded it. Pooled memory is never freed, so
// a kept handle pointer never dangles.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include <brio/engine/content/asset.h>
#include <brio/engine/error.h>
#include <brio/engine/object.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/weak.h>

namespace brio {

template <class T>
class RecordPool;

class AssetBundleWrapper;

class AssetWrapper {
 public:
  // A handle from the pool (or a new one). A bundle's asset is linked weakly
  // (the bundle owns it); `owned` keeps an asset without bundle alive.
  static AssetWrapper* Get(AssetBundleWrapper* bundle, engine::Object* asset,
                           std::shared_ptr<engine::Object> owned = nullptr);
  // Back to the pool; the caller must not use the handle afterwards. A
  // handle that is in the pool already stays there once: a second Dispose
  // only logs a warning.
  void Dispose();

  // The record the asset came from; null without one, or once that record
  // has been disposed.
  AssetBundleWrapper* bundle() const;
  // The asset; null for a scene bundle's handle, or once it was unloaded.
  engine::Object* asset() const { return asset_.get(); }

  // The asset; registers nothing.
  engine::Object* Require() const { return asset(); }
  // The asset, registering `user` as an owner of the bundle first (fails
  // with brio::Error("No owner set") for an absent or destroyed user when
  // there is a bundle).
  engine::Object* Require(engine::Object* user) const;
  // The same, as a T: null when there is no asset, brio::Error (invalid
  // conversion) when the asset is not a T. The owner is registered first.
  template <class T>
  T* Require() const {
    return As<T>(asset());
  }
  template <class T>
  T* Require(engine::Object* user) const {
    return As<T>(Require(user));
  }
  // Removes one owner hold of `user` from the bundle, if there is a bundle.
  void Release(engine::Object* user) const;

  // A copy of the template in the scene, as a new root object named `name`
  // (the template's file name when empty), registered as an owner of the
  // bundle; the hold ends when the copy is destroyed. With a component type
  // T, the copy's root component of that type. Never fails towards the
  // caller: an absent asset, an asset that is no template, a copy without a
  // T or a refused owner is logged as an exception and gives null (a copy
  // already made stays in the scene).
  template <class T = engine::SceneObject>
  T* Clone(const std::string& name = "") const {
    try {
      engine::SceneObject* copy = CloneObject(name);
      T* typed = nullptr;
      if constexpr (std::is_same_v<T, engine::SceneObject>) {
        typed = copy;
      } else {
        typed = copy->Find<T>();
        if (typed == nullptr) throw Error("Invalid conversion of the clone " + copy->name());
      }
      RegisterOwner(copy);
      return typed;
    } catch (...) {
      LogCurrentException();
      return nullptr;
    }
  }

  // A copy of the asset that belongs to the caller (for assets that are not
  // scene-object templates), registered as an owner of the bundle, so the
  // bundle stays loaded while the copy lives. Never fails towards the
  // caller: an absent asset, a copy that is not a T or a refused owner is
  // logged as an exception and gives null.
  template <class T>
  std::shared_ptr<T> CloneAsset() const {
    try {
      auto* original = dynamic_cast<engine::Asset*>(asset());
      if (original == nullptr) throw Error("No asset to clone");
      auto copy = std::dynamic_pointer_cast<T>(original->Clone());
      if (!copy) throw Error("Invalid conversion of a copy of asset " + original->name());
      RegisterOwner(copy.get());
      return copy;
    } catch (...) {
      LogCurrentException();
      return nullptr;
    }
  }

  AssetWrapper(const AssetWrapper&) = delete;
  AssetWrapper& operator=(const AssetWrapper&) = delete;

 private:
  AssetWrapper() = default;
  friend struct AssetWrapperPool;
  template <class>
  friend class RecordPool;

  void RegisterOwner(engine::Object* owner) const;
  // Instantiates the template and names the copy; brio::Error on failure.
  engine::SceneObject* CloneObject(const std::string& name) const;
  static void LogCurrentException();
  template <class T>
  static T* As(engine::Object* asset) {
    if (asset == nullptr) return nullptr;
    auto* typed = dynamic_cast<T*>(asset);
    if (typed == nullptr) throw Error("Invalid conversion of asset " + asset->name());
    return typed;
  }

  AssetBundleWrapper* bundle_ = nullptr;
  uint32_t bundleGeneration_ = 0;
  engine::Weak<engine::Object> asset_;
  std::shared_ptr<engine::Object> owned_;  // only for handles without a bundle
  bool inPool_ = false;  // written by its pool only: whether it is free
};

}  // namespace brio
