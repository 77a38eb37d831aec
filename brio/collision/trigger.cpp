/*
 * Passes each physics callback on to the matching callback list, synchronously and with the same
 * argument; an empty list makes it a no-op.
 */
#include <brio/collision/trigger.h>

#include <brio/engine/reflect.h>
#include <brio/engine/scene_object.h>

namespace brio {
namespace {

const auto reflectTrigger = engine::Reflect<Trigger>("Trigger").Base<engine::Behaviour>();

}  // namespace

engine::Collider* Trigger::collider() {
  // A failed lookup is not remembered, so a collider attached later is found by the next call, as
  // is a replacement for one that died.
  if (!_collider) _collider = sceneObject().Find<engine::Collider>();
  return _collider.get();
}

void Trigger::OnTriggerEnter(engine::Collider& other) { onTriggerEnter(other); }
void Trigger::OnTriggerExit(engine::Collider& other) { onTriggerExit(other); }
void Trigger::OnTriggerStay(engine::Collider& other) { onTriggerStay(other); }
void Trigger::OnCollisionEnter(const engine::Collision& collision) { onCollisionEnter(collision); }
void Trigger::OnCollisionExit(const engine::Collision& collision) { onCollisionExit(collision); }
void Trigger::OnCollisionStay(const engine::Collision& collision) { onCollisionStay(collision); }

}  // namespace brio
