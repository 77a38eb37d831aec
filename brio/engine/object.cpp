/*
 * Gives each object its process-wide id and a life block pointing back at it, and guards the two
 * ways of destroying one. Both ignore null and dead objects and leave the work to
 * detail::Lifecycle.
 */
#include <brio/engine/object.h>

#include <atomic>

#include <brio/engine/detail/world.h>

namespace brio::engine {
namespace {
std::atomic<int64_t> g_nextInstanceId{1};
}

Object::Object(std::string name)
    : name_(std::move(name)),
      instanceId_(g_nextInstanceId.fetch_add(1, std::memory_order_relaxed)),
      life_(std::make_shared<detail::LifeBlock>(detail::LifeBlock{this})) {}

Object::~Object() { life_->target = nullptr; }

void Destroy(Object* object) {
  if (object == nullptr || object->lifeBlock()->target == nullptr) return;
  detail::Lifecycle::RequestDestroy(*object);
}

void DestroyNow(Object* object) {
  // An object already being destroyed is left alone, so a hook calling this on it starts no second
  // pass.
  if (object == nullptr || object->lifeBlock()->target == nullptr || object->isBeingDestroyed()) return;
  detail::ReleaseHold hold;
  detail::LiveWalk batch;  // one compaction of the live list, not one per behaviour
  if (auto* sceneObject = dynamic_cast<SceneObject*>(object)) {
    detail::Lifecycle::DestroyObject(*sceneObject);
  } else if (auto* component = dynamic_cast<Component*>(object)) {
    detail::Lifecycle::DestroyComponent(*component);
  }
}

}  // namespace brio::engine
