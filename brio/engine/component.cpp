/*
 * Forwards naming and transform access from a component to its owner, and passes a behaviour's
 * enabled changes and frame tasks on to the lifecycle and the task scheduler.
 */
#include <brio/engine/component.h>

#include <brio/engine/detail/task_scheduler.h>
#include <brio/engine/detail/world.h>
#include <brio/engine/log.h>
#include <brio/engine/scene_object.h>

namespace brio::engine {

// Needs an attached component: owner_ is dereferenced without a check, unlike in name() and
// set_name(), which fall back to the object's own name.
Transform& Component::transform() const { return owner_->transform(); }

const std::string& Component::name() const { return owner_ != nullptr ? owner_->name() : Object::name(); }

void Component::set_name(std::string name) {
  if (owner_ != nullptr) {
    owner_->set_name(std::move(name));
  } else {
    Object::set_name(std::move(name));
  }
}

void Behaviour::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Stored before Refresh, so that the refresh sees the new value.
  enabled_ = enabled;
  detail::ReleaseHold hold;
  detail::Lifecycle::Refresh(*this);
}

bool Behaviour::isLive() const { return liveIndex_ >= 0; }

TaskHandle Behaviour::StartTask(FrameTask task) {
  // Also allowed inside OnCreate, just before the behaviour goes live.
  bool goingLive = created() && enabled_ && !isBeingDestroyed() && sceneObject().activeInTree();
  // goingLive tests created() first, so sceneObject(), which dereferences owner_, is not reached
  // while OnCreate is still pending.
  if (!isLive() && !goingLive) {
    EngineLog::Write(LogType::Error, "cannot start a frame task on '" + name() + "': it is not active and enabled");
    return {};
  }
  return detail::TaskScheduler::Start(*this, std::move(task));
}

void Behaviour::StopTask(TaskHandle handle) { detail::TaskScheduler::Stop(*this, handle); }
void Behaviour::StopAllTasks() { detail::TaskScheduler::StopAll(*this); }
bool Behaviour::IsTaskRunning(TaskHandle handle) const { return detail::TaskScheduler::IsRunning(*this, handle); }

}  // namespace brio::engine
