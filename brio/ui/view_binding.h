#pragma once
// ViewBinding: the base of a window's binding, the object that finds the
// widgets the window's code needs by their fixed paths below the window's
// root and keeps them as typed members. A binding is written (usually
// generated) like this:
//
//   class BindingWinLoading : public brio::ViewBinding {
//    public:
//     explicit BindingWinLoading(engine::SceneObject* root)
//         : ViewBinding(root),
//           _sliderProgress(Bind<engine::Slider>("SafeArea/Content/Progress")),
//           _textTip(Bind<engine::RichText>("SafeArea/Content/Tip")) {}
//     engine::Slider* sliderProgress() const { return _sliderProgress.get(); }
//     engine::RichText* textTip() const { return _textTip.get(); }
//     engine::Weak<engine::Slider> _sliderProgress;
//     engine::Weak<engine::RichText> _textTip;
//   };
//   // and in its .cpp, so that the members can be found by name:
//   Reflect<BindingWinLoading>("BindingWinLoading").Base<ViewBinding>()
//       .Property("sliderProgress", &BindingWinLoading::sliderProgress)
//       .Field("_sliderProgress", &BindingWinLoading::_sliderProgress) ...;
//
// Member names are the component kind's lower-case prefix and the widget's
// name (`imageBlack`, `rtContent`, `sliderProgress`, `textTip`).
#include <string>
#include <string_view>

#include <brio/core/reflection_kit.h>
#include <brio/engine/component.h>
#include <brio/engine/error.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/transform.h>
#include <brio/engine/weak.h>

namespace brio {

class ViewBinding {
 public:
  explicit ViewBinding(engine::SceneObject* sceneObject);
  virtual ~ViewBinding() = default;
  ViewBinding(const ViewBinding&) = delete;
  ViewBinding& operator=(const ViewBinding&) = delete;

  // The window's root object and its transform (null once it is destroyed).
  engine::SceneObject* sceneObject() const { return sceneObject_.get(); }
  engine::Transform* transform() const;

  // The component held by the binding's property `key`; null when there is
  // no such property or it holds no component.
  engine::Component* operator[](std::string_view key);
  // The value of the binding's field `name` if it is a T; T{} otherwise.
  template <class T>
  T Get(std::string_view name) {
    return ReflectionKit::GetField<T>(this, name);
  }

 protected:
  // The component T of the child at `path` below the root ('/' between
  // names); null when that child has none. brio::Error naming the path
  // when there is no such child.
  template <class T>
  engine::Weak<T> Bind(std::string_view path) const {
    return engine::Weak<T>(FindChild(path).template Find<T>());
  }

 private:
  engine::SceneObject& FindChild(std::string_view path) const;

  engine::Weak<engine::SceneObject> sceneObject_;
};

}  // namespace brio
