#pragma once
// ScriptableObjectSinglton<T>: first-use access to a data asset loaded from
// the bundles, as services have it for components. T derives from it and
// names its asset:
//
//   class GameSettings : public brio::ScriptableObjectSinglton<GameSettings> {
//    public:
//     static constexpr brio::ScriptableObjectSingltonAttribute scriptableObjectSinglton{
//         "Assets/Content/Core/GameSettings.asset"};
//     int32_t lives = 3;
//   };
//
// Instance() loads the asset through the asset service (registering no
// owner: nothing keeps the bundle for it) and keeps a weak link, so after
// the bundle unloaded the asset the next Instance() loads it again. The
// link lives in the shared library, keyed by type. Main thread only.
#include <concepts>
#include <string>
#include <string_view>

#include <brio/assets/data_asset.h>
#include <brio/assets/sys_asset.h>
#include <brio/engine/error.h>
#include <brio/core/process_shared.h>
#include <brio/engine/type_name.h>
#include <brio/engine/weak.h>

namespace brio {

struct ScriptableObjectSingltonAttribute {
  constexpr explicit ScriptableObjectSingltonAttribute(std::string_view assetPath) : path(assetPath) {}
  std::string_view path;
};

template <class T>
concept HasScriptableObjectSingltonAttribute = requires {
  { T::scriptableObjectSinglton } -> std::convertible_to<ScriptableObjectSingltonAttribute>;
};

namespace detail {
// The one loaded asset of a data-asset singleton type, shared by the process.
template <class T>
struct DataSingletonSlotOf {
  engine::Weak<engine::Object> link;
};
}  // namespace detail

template <class T>
class ScriptableObjectSinglton : public DataAsset {
 public:
  // The live data asset, loaded first if absent. brio::Error for a type
  // without descriptor, and when the asset cannot be loaded as a T.
  static T* Instance() {
    engine::Weak<engine::Object>& slot = ProcessShared<detail::DataSingletonSlotOf<T>>().link;
    if (engine::Object* live = slot.get()) return static_cast<T*>(live);
    if constexpr (!HasScriptableObjectSingltonAttribute<T>) {
      throw Error(std::string(engine::TypeName<T>()) + " names no data asset");
    } else {
      const std::string path(T::scriptableObjectSinglton.path);
      SysAsset* assets = SysAsset::Instance();
      AssetWrapper* handle = assets != nullptr ? assets->LoadAsset(path, engine::AssetKind::Data) : nullptr;
      T* loaded = handle != nullptr ? handle->Require<T>() : nullptr;
      if (loaded == nullptr) throw Error("Data asset not found: " + path);
      slot = loaded;
      return loaded;
    }
  }

 protected:
  ScriptableObjectSinglton() = default;
};

}  // namespace brio
