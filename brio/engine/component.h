#pragma once
// Component: a part attached to a scene object, which owns it.
// Behaviour: a component with an enabled flag and the per-frame hooks.
//
// Hooks (override what you need; the engine calls them, each under a guard
// that writes an escaping exception to the engine log and carries on):
//   OnCreate      once, when the component is attached to an object that is
//                 active in the hierarchy, or else when the object first
//                 becomes active;
//   OnEnabled     each time the behaviour becomes enabled and active;
//   OnStart       once, in the first frame's start step after it was enabled,
//                 before its first OnUpdate;
//   OnUpdate / OnLateUpdate   each frame while enabled and active;
//   OnDisabled    each time it stops being enabled and active (destruction
//                 included); its frame tasks are stopped first;
//   OnDestroying  once, when it is destroyed (only if OnCreate ran);
//   OnQuit        when the application quits, on every behaviour.
// Components are built with their constructor outside any object: use
// OnCreate, not the constructor, to reach the scene object.
#include <string>

#include <brio/engine/frame_task.h>
#include <brio/engine/object.h>

namespace brio::engine {

class SceneObject;
class Transform;

class Component : public Object {
 public:
  SceneObject& sceneObject() const { return *owner_; }
  Transform& transform() const;
  // A component is named like its scene object.
  const std::string& name() const override;
  void set_name(std::string name) override;
  // Whether OnCreate has run (it waits for the object's first activation).
  bool created() const { return created_; }

 protected:
  Component() = default;
  virtual void OnCreate() {}
  virtual void OnDestroying() {}

 private:
  friend class SceneObject;
  friend class detail::Lifecycle;
  SceneObject* owner_ = nullptr;
  bool created_ = false;
};

class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  // Enabled, attached, and its object active in the hierarchy.
  bool isLive() const;

  // Starts a frame task on this behaviour: it runs at once up to its first
  // wait and is stopped when the behaviour is disabled or destroyed. Refused
  // (logged as an error; an invalid handle is returned) while the behaviour
  // is not active and enabled; allowed in OnCreate of an enabled behaviour
  // on an active object.
  TaskHandle StartTask(FrameTask task);
  // Stops one task of this behaviour (a finished or foreign handle is ignored).
  void StopTask(TaskHandle handle);
  void StopAllTasks();
  bool IsTaskRunning(TaskHandle handle) const;

 protected:
  virtual void OnEnabled() {}
  virtual void OnDisabled() {}
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnQuit() {}

 private:
  friend class detail::Lifecycle;
  bool enabled_ = true;
  bool started_ = false;
  // Position in the engine's list of live behaviours; -1 when not listed.
  int32_t liveIndex_ = -1;
};

}  // namespace brio::engine
