#pragma once
// OwnerLink: a weak link to whatever holds a bundle — a scene object or
// component, or a loaded asset object that a service keeps (the cloned
// manifest, for one). It never keeps its target alive; it reads as dead
// once the target is destroyed or released, and is safe to test after that.
#include <memory>
#include <variant>

#include "engine/content/asset.h"
#include "engine/object.h"
#include "engine/weak.h"

namespace brio {

class OwnerLink {
 public:
  OwnerLink() = default;
  OwnerLink(std::nullptr_t) {}
  OwnerLink(engine::Object* object) : link_(engine::Weak<engine::Object>(object)), identity_(object) {}
  template <class T>
    requires std::is_base_of_v<engine::Asset, T>
  OwnerLink(const std::shared_ptr<T>& asset)
      : link_(std::weak_ptr<const engine::Asset>(asset)), identity_(asset.get()) {}

  // Whether the target exists and has not been destroyed.
  bool alive() const {
    if (const auto* object = std::get_if<engine::Weak<engine::Object>>(&link_)) return object->alive();
    if (const auto* asset = std::get_if<std::weak_ptr<const engine::Asset>>(&link_)) return !asset->expired();
    return false;
  }
  // Whether both links name the same live target. A dead link names
  // nothing, even if a new object now lives at its old address.
  bool SameOwner(const OwnerLink& other) const { return identity_ == other.identity_ && alive(); }

 private:
  std::variant<std::monostate, engine::Weak<engine::Object>, std::weak_ptr<const engine::Asset>> link_;
  // Address of the target when the link was made; compared, never followed.
  const void* identity_ = nullptr;
};

}  // namespace brio
