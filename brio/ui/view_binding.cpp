/*
 * Resolves widgets for a window's binding, by path below the weakly held root while a derived
 * binding is constructed, and later by registered property name.
 */
#include <brio/ui/view_binding.h>

#include <brio/engine/reflect.h>

namespace brio {
namespace {

const auto reflectViewBinding = engine::Reflect<ViewBinding>("ViewBinding")
                                    .Property("sceneObject", &ViewBinding::sceneObject)
                                    .Property("transform", &ViewBinding::transform);

}  // namespace

ViewBinding::ViewBinding(engine::SceneObject* sceneObject) : sceneObject_(sceneObject) {
  if (sceneObject == nullptr) throw Error("A binding needs the window's scene object");
}

engine::Transform* ViewBinding::transform() const {
  engine::SceneObject* root = sceneObject();
  return root != nullptr ? &root->transform() : nullptr;
}

engine::Component* ViewBinding::operator[](std::string_view key) {
  auto [info, address] = engine::ClassOfObject(this);
  auto found = info->FindProperty(address, key);
  // The cast turns a property that holds some other kind of object into null, the same answer as
  // for an unknown key.
  return found ? dynamic_cast<engine::Component*>(found.member->GetObject(found.object)) : nullptr;
}

engine::SceneObject& ViewBinding::FindChild(std::string_view path) const {
  engine::SceneObject* root = sceneObject();
  engine::Transform* child = root != nullptr ? root->transform().Find(path) : nullptr;
  if (child == nullptr) {
    // Bind runs in a derived class's member initialisers, when this base is already complete, so
    // typeid names the class being constructed and not ViewBinding. The throw abandons that
    // construction.
    throw Error("The binding " + engine::ClassFor(typeid(*this)).displayName() + " finds no child \"" +
                std::string(path) + "\" below " + (root != nullptr ? root->name() : std::string("a destroyed window")));
  }
  return child->sceneObject();
}

}  // namespace brio
