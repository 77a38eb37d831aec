#pragma once
// Scene-object helpers.
#include "engine/scene_object.h"

namespace brio {

class SceneObjectKit {
 public:
  // The component of type T on the object, attached first if there is none.
  template <class T>
  static T* CheckOrAddComponent(engine::SceneObject* object) {
    if (T* existing = object->Find<T>()) return existing;
    return object->Attach<T>();
  }
};

}  // namespace brio
