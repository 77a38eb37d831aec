/*
 * Registers TickBehaviour for reflection with TickRunner as its base, and finds or adds the
 * instance on a scene object.
 */
#include <brio/schedule/tick_behaviour.h>

#include <brio/engine/reflect.h>

namespace brio {
namespace {

const auto reflectTickBehaviour = engine::Reflect<TickBehaviour>("TickBehaviour").Base<TickRunner>();

}  // namespace

TickBehaviour* TickBehaviour::Get(engine::SceneObject* object, bool unscaleTime) {
  return GetOn<TickBehaviour>(object, unscaleTime);
}

// The component must not be null, since its scene object is taken by reference.
TickBehaviour* TickBehaviour::Get(engine::Component* component, bool unscaleTime) {
  return GetOn<TickBehaviour>(&component->sceneObject(), unscaleTime);
}

}  // namespace brio
