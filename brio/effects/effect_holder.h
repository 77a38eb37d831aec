#pragma once
// EffectHolder: what the effect services' holders share. A holder is a
// scene object of its own (kept across scenes) under which the effect's
// template is cloned once and then replayed as often as the holder is
// reused; its animated parts are collected when the clone is made.
// Holder records belong to their service's pool (core/named_pool.h) and
// stay valid memory while the service lives.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <brio/engine/animation/animation_player.h>
#include <brio/engine/animation/animator.h>
#include <brio/engine/effects/particle_system.h>
#include <brio/engine/effects/trail_renderer.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/weak.h>

namespace brio {

class AssetWrapper;

class EffectHolder {
 public:
  virtual ~EffectHolder() = default;

  // The effect's template path.
  const std::string& name() const { return name_; }
  // The holder's object and transform; null once destroyed.
  engine::SceneObject* sceneObject() const { return sceneObject_.get(); }
  engine::Transform* transform() const;
  // The clone of the template; null until it is made.
  engine::SceneObject* attach() const { return attach_.get(); }
  // The real time from which the idle holder's expiry is counted.
  float unusedTime() const { return unusedTime_; }

  std::vector<engine::Weak<engine::ParticleSystem>> particles;
  std::vector<engine::Weak<engine::AnimationPlayer>> animations;
  std::vector<engine::Weak<engine::Animator>> animators;
  std::vector<engine::Weak<engine::TrailRenderer>> trailRenderers;

  float duration = -1.0f;  // seconds of play; negative until stopped
  float elapsed = 0.0f;
  float expire = 0.0f;

  // Advances the countdown; false when the effect is over (or its object
  // was destroyed from outside).
  bool Update(float deltaTime);

  // For the pool.
  const std::string& key() const { return name_; }
  void Drop();

 protected:
  EffectHolder() = default;
  // A fresh holder object named `objectName` for the template `name`.
  void Setup(const std::string& name, const char* objectName);
  // Clones the template of `handle` under the holder, keeping its local
  // values, and collects its parts. False (nothing made) without a template.
  bool MakeClone(AssetWrapper* handle);
  // Requests the template asynchronously (normal priority). When it
  // arrives for this same holder, while the holder lives, has no clone and
  // `service` lives, clones it and calls `cloned`; otherwise nothing.
  void CloneWhenLoaded(engine::Weak<engine::Component> service, std::function<void()> cloned);
  // Called once the parts are collected, for what a service adds.
  virtual void OnCollected(engine::SceneObject& holder) = 0;
  // Every trail point to the holder's position, so no trail is drawn from
  // where the holder was before.
  void ResetTrails();
  // Every particle system simulated to `value` seconds and played, every
  // animation state and animator at `value`.
  void ApplyTime(float value);
  float unusedTime_ = 0.0f;

 private:
  std::string name_;
  engine::Weak<engine::SceneObject> sceneObject_;
  engine::Weak<engine::SceneObject> attach_;
  // Bumped when the record serves a new holder: answers to loads made for
  // an earlier one are ignored.
  uint64_t generation_ = 0;
};

}  // namespace brio
