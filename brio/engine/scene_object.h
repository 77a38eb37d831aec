#pragma once
// SceneObject: a node of the scene graph, with a transform, components and
// ordered child objects, all of which it owns. Root objects are owned by
// their scene.
//
// Activity: an object is active in the hierarchy when it and all its
// ancestors are active. Activation walks parent first, in child order,
// components in attach order.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <brio/engine/component.h>
#include <brio/engine/hide_flags.h>
#include <brio/engine/object.h>
#include <brio/engine/transform.h>

namespace brio::engine {

class Scene;

class SceneObject final : public Object {
 public:
  // Creates an active object: a root of the active scene, or the last child
  // of `parent` (which must not be being destroyed; brio::Error otherwise).
  static SceneObject* Create(std::string name = "SceneObject", SceneObject* parent = nullptr);
  // As Create, as a root of `scene` (a loaded scene).
  static SceneObject* CreateIn(Scene& scene, std::string name);
  ~SceneObject() override;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool ownActive() const { return ownActive_; }
  bool activeInTree() const { return activeInTree_; }
  // Runs the enable/disable hooks of every component whose state changes.
  void set_ownActive(bool active);

  // Render layer, 0..31 (brio::Error otherwise).
  int32_t layer() const { return layer_; }
  void set_layer(int32_t layer);
  // A HideFlags set.
  int32_t hideFlags() const { return hideFlags_; }
  void set_hideFlags(int32_t flags) { hideFlags_ = flags; }

  // The scene of the object's root.
  Scene* scene() const;
  SceneObject* parent() const { return parent_; }
  SceneObject& root();
  std::size_t childCount() const { return children_.size(); }
  SceneObject* child(std::size_t index) const { return children_.at(index).get(); }
  // Null parent: becomes the last root of its scene. Refused with
  // brio::Error for a cycle or when either object is being destroyed.
  void SetParent(SceneObject* parent, bool worldPositionStays = true);
  bool IsDescendantOf(const SceneObject& ancestor) const;
  // The object's place among its parent's children (0 for a root), and a
  // move to another place (past the end: the last); the others keep their order.
  std::size_t siblingIndex() const;
  void SetSiblingIndex(std::size_t index);

  // Attaches a new component of type T (constructed from args) and runs its
  // creation and enable hooks when the object is active. brio::Error when
  // the object is being destroyed.
  template <class T, class... Args>
  T* Attach(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "Attach takes a Component type");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* attached = component.get();
    AttachComponent(std::move(component));
    return attached;
  }
  // Attaches a component made elsewhere (a template creates components by
  // their type name), with the same hooks and errors as Attach.
  void AttachComponent(std::unique_ptr<Component> component);

  std::size_t componentCount() const { return components_.size(); }
  Component* component(std::size_t index) const { return components_.at(index).get(); }

  // Component searches. "Active" searches skip objects that are not active
  // in the hierarchy; includeInactive searches every object.
  // The first component of type T on this object (attach order).
  template <class T>
  T* Find() const {
    for (const auto& component : components_) {
      if (auto* match = dynamic_cast<T*>(component.get())) return match;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindAll() const {
    std::vector<T*> found;
    CollectOn(found);
    return found;
  }
  template <class T>
  T* FindOnRoot() const {
    return const_cast<SceneObject*>(this)->root().template Find<T>();
  }
  // This object first, then its descendants depth first in child order.
  template <class T>
  T* FindInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInTree_) {
      if (T* match = Find<T>()) return match;
    }
    for (const auto& child : children_) {
      if (T* match = child->FindInChildren<T>(includeInactive)) return match;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindAllInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    CollectInChildren(found, includeInactive);
    return found;
  }
  // This object first, then each ancestor up to the root.
  template <class T>
  T* FindInParents(bool includeInactive = false) const {
    for (const SceneObject* object = this; object != nullptr; object = object->parent_) {
      if (!includeInactive && !object->activeInTree_) continue;
      if (T* match = object->Find<T>()) return match;
    }
    return nullptr;
  }

 private:
  friend class detail::Lifecycle;
  friend class Transform;
  explicit SceneObject(std::string name);
  template <class T>
  void CollectOn(std::vector<T*>& found) const {
    for (const auto& component : components_) {
      if (auto* match = dynamic_cast<T*>(component.get())) found.push_back(match);
    }
  }
  template <class T>
  void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
    if (includeInactive || activeInTree_) CollectOn(found);
    for (const auto& child : children_) child->CollectInChildren(found, includeInactive);
  }

  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<SceneObject>> children_;
  SceneObject* parent_ = nullptr;
  Scene* scene_ = nullptr;  // set on roots only
  int32_t layer_ = 0;
  int32_t hideFlags_ = HideFlags::None;
  bool ownActive_ = true;
  bool activeInTree_ = false;
};

}  // namespace brio::engine
