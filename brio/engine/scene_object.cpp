/*
 * Builds and rearranges the tree of scene objects. Ownership runs downwards from scene to root to
 * child, and the raw pointers handed out do not own anything. Creation and re-parenting share one
 * order: check, link the object through Lifecycle, then call Propagate on it. Checks that can
 * refuse a request come before the first change, so a refused call leaves the tree as it was.
 */
#include <brio/engine/scene_object.h>

#include <algorithm>

#include <brio/engine/detail/world.h>
#include <brio/engine/error.h>
#include <brio/engine/scene_director.h>

namespace brio::engine {

SceneObject::SceneObject(std::string name) : Object(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(std::string name, SceneObject* parent) {
  if (parent != nullptr && parent->isBeingDestroyed()) {
    throw Error("cannot create '" + name + "' under '" + parent->name() + "': it is being destroyed");
  }
  std::unique_ptr<SceneObject> owned(new SceneObject(std::move(name)));
  // The plain pointer is taken now because the attach calls below empty the owning one.
  SceneObject* object = owned.get();
  if (parent != nullptr) {
    detail::Lifecycle::AttachAsChild(std::move(owned), *parent);
  } else {
    detail::Lifecycle::AttachAsRoot(std::move(owned), SceneDirector::activeScene());
  }
  // Must follow the attach, so that the object already has its parent or scene when its state is
  // worked out.
  detail::Lifecycle::Propagate(*object);
  return object;
}

SceneObject* SceneObject::CreateIn(Scene& scene, std::string name) {
  if (!scene.isLoaded()) throw Error("cannot create '" + name + "' in unloaded scene '" + scene.name() + "'");
  std::unique_ptr<SceneObject> owned(new SceneObject(std::move(name)));
  SceneObject* object = owned.get();
  detail::Lifecycle::AttachAsRoot(std::move(owned), scene);
  detail::Lifecycle::Propagate(*object);
  return object;
}

void SceneObject::set_ownActive(bool active) {
  if (ownActive_ == active) return;
  ownActive_ = active;
  detail::ReleaseHold hold;
  detail::LiveWalk batch;  // one compaction of the live list for the whole subtree
  detail::Lifecycle::Propagate(*this);
}

void SceneObject::set_layer(int32_t layer) {
  if (layer < 0 || layer > 31) throw Error("layer " + std::to_string(layer) + " is outside 0..31");
  layer_ = layer;
}

Scene* SceneObject::scene() const {
  // Only the scene_ of the topmost object is read, so moving a root to another scene needs no
  // update in the objects below it.
  const SceneObject* top = this;
  while (top->parent_ != nullptr) top = top->parent_;
  return top->scene_;
}

SceneObject& SceneObject::root() {
  SceneObject* top = this;
  while (top->parent_ != nullptr) top = top->parent_;
  return *top;
}

bool SceneObject::IsDescendantOf(const SceneObject& ancestor) const {
  // The climb starts at the parent, so an object is not its own descendant; SetParent tests that
  // case separately.
  for (const SceneObject* up = parent_; up != nullptr; up = up->parent_) {
    if (up == &ancestor) return true;
  }
  return false;
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (isBeingDestroyed() || (parent != nullptr && parent->isBeingDestroyed())) {
    throw Error("cannot re-parent '" + name() + "': an object involved is being destroyed");
  }
  // A cycle would cut the subtree off from its scene, and the loops that climb to the root would
  // never end.
  if (parent == this || (parent != nullptr && parent->IsDescendantOf(*this))) {
    throw Error("cannot make '" + name() + "' a child of itself or of its descendant");
  }
  // World values and the home scene are read before Detach, while the links to the old parent
  // still exist.
  Vector3 position = transform_.position();
  Quaternion rotation = transform_.rotation();
  Vector3 scale = transform_.worldScale();
  Scene* home = scene();
  std::unique_ptr<SceneObject> owned = detail::Lifecycle::Detach(*this);
  if (parent != nullptr) {
    detail::Lifecycle::AttachAsChild(std::move(owned), *parent);
  } else {
    // Without a parent, the object becomes a root of the scene it was already in, which need not
    // be the active one.
    detail::Lifecycle::AttachAsRoot(std::move(owned), *home);
  }
  if (worldPositionStays) {
    transform_.set_position(position);
    transform_.set_rotation(rotation);
    Vector3 parentScale = parent != nullptr ? parent->transform_.worldScale() : Vector3::one();
    auto divide = [](float value, float by) { return by != 0.0f ? value / by : value; };
    // Local scale is the old world scale divided by the parent's, per axis: 6 under a parent of 2
    // gives 3. An axis where the parent has 0 keeps the undivided value.
    transform_.set_localScale({divide(scale.x, parentScale.x), divide(scale.y, parentScale.y),
                               divide(scale.z, parentScale.z)});
  }
  // Needed even when the local values were left alone, because a new parent changes the world
  // values.
  transform_.MarkChanged();
  detail::ReleaseHold hold;
  detail::Lifecycle::Propagate(*this);
}

std::size_t SceneObject::siblingIndex() const {
  // A root reports 0 whatever its place among the scene's roots.
  if (parent_ == nullptr) return 0;
  const auto& siblings = parent_->children_;
  for (std::size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == this) return i;
  }
  return 0;
}

void SceneObject::SetSiblingIndex(std::size_t index) {
  if (parent_ == nullptr) return;
  auto& siblings = parent_->children_;
  const auto from = static_cast<std::ptrdiff_t>(siblingIndex());
  // An index past the end means the last place. The list holds at least this object, so size() - 1
  // cannot wrap.
  const auto to = static_cast<std::ptrdiff_t>(std::min(index, siblings.size() - 1));
  auto first = siblings.begin();
  // Rotating shifts only the siblings in between and keeps their order: in A B C D, moving B to 3
  // gives A C D B, and moving D to 1 gives A D B C.
  if (from < to) std::rotate(first + from, first + from + 1, first + to + 1);
  if (to < from) std::rotate(first + to, first + from, first + from + 1);
}

void SceneObject::AttachComponent(std::unique_ptr<Component> component) {
  if (isBeingDestroyed()) throw Error("cannot attach a component to '" + name() + "': it is being destroyed");
  Component& attached = *component;
  // Owner and list entry are set before CreateIfReady, so creation code that runs there finds the
  // component already attached.
  attached.owner_ = this;
  components_.push_back(std::move(component));
  detail::ReleaseHold hold;
  detail::Lifecycle::CreateIfReady(attached);
}

}  // namespace brio::engine
