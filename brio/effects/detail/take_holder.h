#pragma once
// How both effect services take a holder for a play: the first idle one of
// the name, detached, or a new one; then attached under `parent` (keeping
// its local values) when asked, and given the play's local placement.
#include <string>

#include <brio/core/named_pool.h>
#include <brio/core/transform_kit.h>
#include <brio/engine/math/vector3.h>

namespace brio::detail {

template <class Holder, class Owner>
Holder* TakeHolder(NamedPool<Holder>& pool, Owner* owner, const std::string& name, engine::Transform* parent,
                   bool attach, engine::Vector3 position, engine::Vector3 euler, engine::Vector3 scale) {
  Holder* holder = pool.TakeIdle(name);
  if (holder != nullptr) {
    TransformKit::SetParent(holder->transform(), nullptr);
  } else {
    holder = pool.NewRecord();
    holder->Setup(owner, name);
  }
  engine::Transform* own = holder->transform();
  if (attach) TransformKit::SetParent(own, parent);
  own->set_localPosition(position);
  own->set_localEulerDegrees(euler);
  own->set_localScale(scale);
  return holder;
}

}  // namespace brio::detail
