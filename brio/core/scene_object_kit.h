#pragma once
// Scene-object helpers.
#include <brio/engine/reflection.h>
#include <brio/engine/scene_object.h>

namespace brio {

class SceneObjectKit {
 public:
  // The component of type T on the object, attached first if there is none.
  template <class T>
  static T* CheckOrAddComponent(engine::SceneObject* object) {
    if (T* existing = object->Find<T>()) return existing;
    return object->Attach<T>();
  }

  // The same for a component type known at run time by its reflected class
  // (a component found is one of that class or of a class derived from it).
  // brio::Error when the class is not a component type that can be created.
  static engine::Component* CheckOrAddComponent(engine::SceneObject* object, const engine::ClassInfo& type);
};

}  // namespace brio
