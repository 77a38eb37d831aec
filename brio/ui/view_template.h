#pragma once
// ViewTemplate<T>: a view over one kind of engine UI component T on its own
// object (a button, a slider ...): source() is that component, looked up
// once and again after it was destroyed. The view's name is T's simple
// type name.
#include <string>

#include <brio/engine/scene_object.h>
#include <brio/engine/type_name.h>
#include <brio/engine/weak.h>
#include <brio/ui/view_base.h>

namespace brio {

template <class T>
class ViewTemplate : public ViewBase {
 public:
  std::string GetViewName() override { return std::string(engine::TypeName<T>()); }

  T* source() {
    if (T* cached = _source.get()) return cached;
    _source = sceneObject().template Find<T>();
    return _source.get();
  }

 protected:
  engine::Weak<T> _source;
};

}  // namespace brio
