/*
 * Registers the late-update runner for reflection under TickRunner and looks it up, or adds it, on
 * a scene object.
 */
#include <brio/schedule/tick_behaviour_late_update.h>

#include <brio/engine/reflect.h>

namespace brio {
namespace {

const auto reflectTickBehaviourLateUpdate =
    engine::Reflect<TickBehaviourLateUpdate>("TickBehaviourLateUpdate").Base<TickRunner>();

}  // namespace

TickBehaviourLateUpdate* TickBehaviourLateUpdate::Get(engine::SceneObject* object, bool unscaleTime) {
  return GetOn<TickBehaviourLateUpdate>(object, unscaleTime);
}

// Components of one object share one runner, so the latest call's unscaleTime holds for all.
TickBehaviourLateUpdate* TickBehaviourLateUpdate::Get(engine::Component* component, bool unscaleTime) {
  return GetOn<TickBehaviourLateUpdate>(&component->sceneObject(), unscaleTime);
}

}  // namespace brio
