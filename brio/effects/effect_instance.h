#pragma once
// EffectInstance: one holder of SysEffect, named "EffectInstance". Its
// template is cloned on the first play (synchronously, or asynchronously
// with the effect started as far in as the load took) and kept; every play
// resets the trails and applies the level of detail, speed and start time.
// The duration counts down on real time.
#include <cstdint>
#include <vector>

#include <brio/effects/effect_holder.h>
#include <brio/effects/effect_lod.h>

namespace brio {

class SysEffect;

class EffectInstance final : public EffectHolder {
 public:
  SysEffect* owner() const { return owner_; }
  float speed() const { return speed_; }
  std::vector<engine::Weak<EffectLOD>> lods;

  float loadTime = 0.0f;   // game time at which an asynchronous load began
  float startTime = 0.0f;  // seconds into the effect at which playing starts

  void Play(float duration, float time, float speed, float expire);
  void PlayAsync(float duration, float time, float speed, float expire);
  // Particle systems' simulation speed, animation states' and animators' speed.
  EffectInstance& SetSpeed(float value);
  // Every part restarted `value` seconds in.
  EffectInstance& SetTime(float value);
  // Parts whose level is above `lod` are deactivated, the others activated.
  void SetLod(int32_t lod);
  // Ends the effect now (owner()->DestroyEffect(this)).
  void Destroy();
  // unusedTime = now.
  void Mark();

  // For the pool.
  void Setup(SysEffect* owner, const std::string& name);
  void Idle() { Mark(); }

 private:
  void Start(float duration, float time, float speed, float expire);
  void Restart(float time);
  void OnCollected(engine::SceneObject& holder) override;

  SysEffect* owner_ = nullptr;
  float speed_ = 1.0f;
};

}  // namespace brio
