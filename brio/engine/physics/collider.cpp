/*
 * Registers the collider types and their fields for reflection, through the initialisers of the
 * constants below, and keeps a collider in the physics world just while it is enabled.
 */
#include <brio/engine/physics/collider.h>

#include <brio/engine/physics/detail/physics_world.h>
#include <brio/engine/reflect.h>

namespace brio::engine {
namespace {

const auto reflectCollider = Reflect<Collider>("Collider")
                                 .Base<Behaviour>()
                                 .Field("isTrigger", &Collider::isTrigger)
                                 .Field("center", &Collider::center);
const auto reflectSphere = Reflect<SphereCollider>("SphereCollider").Base<Collider>().Field("radius", &SphereCollider::radius);
const auto reflectBox = Reflect<BoxCollider>("BoxCollider").Base<Collider>().Field("size", &BoxCollider::size);
const auto reflectCapsule = Reflect<CapsuleCollider>("CapsuleCollider")
                                .Base<Collider>()
                                .Field("radius", &CapsuleCollider::radius)
                                .Field("height", &CapsuleCollider::height);

}  // namespace

void Collider::OnEnabled() { detail::PhysicsWorld::Add(*this); }
// The physics world holds a plain pointer to the collider, so this removal has to happen before
// the collider's memory goes.
void Collider::OnDisabled() { detail::PhysicsWorld::Remove(*this); }

}  // namespace brio::engine
