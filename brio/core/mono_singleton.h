#pragma once
// MonoSingleton<T>: the base of every service component. The first reader of
// Instance() brings the service into being; it then lives on a scene object
// that survives scene changes.
//
//   class SysTimer : public brio::MonoSingleton<SysTimer> { ... };
//   SysTimer* timers = SysTimer::Instance();
//
// Creation, in this order:
//  1. an active component of type T already in the loaded scenes becomes the
//     instance (its object keeps its name and flags and is not kept across
//     scenes);
//  2. otherwise a scene object is made: with the type's descriptor (below)
//     and a template path, the template's clone (named descriptor.name, or
//     the type's simple name); else a new object named after the type with
//     one component T (its OnCreate runs during this step, before the
//     instance is stored);
//  3. its visibility flags are set (the descriptor's hideFlags; 1 without a
//     descriptor), the component T on its root becomes the instance, and the
//     object is kept across scenes.
//
// A service type may declare one creation descriptor:
//   static constexpr brio::MonoSingletonAttribute monoSingleton{
//       .path = "Core/SysAsset", .hideFlags = 0, .resource = true};
//
// The instance link lives in the shared library, keyed by type, so the
// player and every game module see the same service. Main thread only.
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

#include <brio/core/process_shared.h>
#include <brio/core/singleton_template_source.h>
#include <brio/engine/component.h>
#include <brio/engine/hide_flags.h>
#include <brio/engine/log.h>
#include <brio/engine/scene_director.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/type_name.h>
#include <brio/engine/weak.h>

namespace brio {

// The creation descriptor of a service type.
struct MonoSingletonAttribute {
  // Name of an object cloned from a template; "" for the type's simple name.
  std::string_view name = "";
  // "" creates a new, empty object; otherwise the template to clone.
  std::string_view path = "";
  // Visibility flags of the created object (1: hidden from the listing).
  int32_t hideFlags = engine::HideFlags::HiddenInListing;
  // true: the template comes from the built-in resources; false: the bundles.
  bool resource = false;
};

template <class T>
concept HasMonoSingletonAttribute = requires {
  { T::monoSingleton } -> std::convertible_to<MonoSingletonAttribute>;
};

namespace detail {
// The one instance link of a service type, shared by the whole process.
template <class T>
struct SingletonSlotOf {
  engine::Weak<engine::Component> link;
};
}  // namespace detail

template <class T>
class MonoSingleton : public engine::Behaviour {
 public:
  // The live service, created first if there is none. Lets a creation
  // failure through; null when a template's root lacks the component (the
  // next call then tries again).
  static T* Instance() {
    if (T* live = Current()) return live;
    CreateInternal();
    return Current();
  }

  // Creates the service if there is none; a failure is written to the engine
  // log as an exception and the call returns normally.
  static void Create() {
    try {
      if (!IsValid()) CreateInternal();
    } catch (...) {
      engine::EngineLog::CurrentException();
    }
  }

  // Whether a live instance exists. Never creates one.
  static bool IsValid() { return Current() != nullptr; }

 protected:
  MonoSingleton() = default;

 private:
  static engine::Weak<engine::Component>& Slot() {
    static engine::Weak<engine::Component>& slot = ProcessShared<detail::SingletonSlotOf<T>>().link;
    return slot;
  }
  static T* Current() { return static_cast<T*>(Slot().get()); }

  static void CreateInternal() {
    if (T* found = engine::SceneDirector::FindActive<T>()) {
      Slot() = found;
      return;
    }
    const std::string typeName(engine::TypeName<T>());
    engine::SceneObject* object = nullptr;
    int32_t hideFlags = engine::HideFlags::HiddenInListing;
    if constexpr (HasMonoSingletonAttribute<T>) {
      constexpr MonoSingletonAttribute descriptor = T::monoSingleton;
      hideFlags = descriptor.hideFlags;
      if (!descriptor.path.empty()) {
        object = SingletonTemplateSource::Load(descriptor.resource, std::string(descriptor.path));
        object->set_name(descriptor.name.empty() ? typeName : std::string(descriptor.name));
      }
    }
    if (object == nullptr) {
      object = engine::SceneObject::Create(typeName);
      object->Attach<T>();
    }
    object->set_hideFlags(hideFlags);
    Slot() = object->root().template Find<T>();
    engine::SceneDirector::KeepAcrossScenes(object);
  }
};

}  // namespace brio
