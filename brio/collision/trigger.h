#pragma once
// Trigger: forwards the 3D physics callbacks of the collider on its scene
// object (engine/physics/) to assignable callbacks. It takes no part in the
// 2D collision pass.
//
//   auto* trigger = object->Attach<Trigger>();
//   trigger->onTriggerEnter.Add([](engine::Collider& other) { ... });
#include <brio/collision/multicast.h>
#include <brio/engine/component.h>
#include <brio/engine/physics/collider.h>
#include <brio/engine/physics/collision.h>
#include <brio/engine/physics/physics_listener.h>
#include <brio/engine/weak.h>

namespace brio {

class Trigger : public engine::Behaviour, public engine::PhysicsListener {
 public:
  using DelegateTrigger = Multicast<engine::Collider&>;
  using DelegateCollision = Multicast<const engine::Collision&>;

  DelegateTrigger onTriggerEnter;
  DelegateTrigger onTriggerExit;
  DelegateTrigger onTriggerStay;
  DelegateCollision onCollisionEnter;
  DelegateCollision onCollisionExit;
  DelegateCollision onCollisionStay;

  // The collider of this object, looked up once and kept while it lives.
  engine::Collider* collider();

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;
  void OnCollisionStay(const engine::Collision& collision) override;

 private:
  engine::Weak<engine::Collider> _collider;
};

}  // namespace brio
