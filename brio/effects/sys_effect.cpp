/*
 * The four play methods share one sequence: take a holder, start the play on it, then register it
 * with the per-name limit. They differ in whether the holder gets a parent and whether loading is
 * asynchronous. The level of detail is shared state that holders read at each restart and that
 * SetLod pushes to those already playing. OnUpdate drives the countdowns and the idle expiry.
 */
#include <brio/effects/sys_effect.h>

#include <brio/effects/detail/take_holder.h>
#include <brio/engine/reflect.h>
#include <brio/engine/time.h>

namespace brio {
namespace {

const auto reflectSysEffect =
    engine::Reflect<SysEffect>("SysEffect").Base<engine::Behaviour>().Field("expire", &SysEffect::expire);

}  // namespace

// Idle holders are parked under this transform, so it has to be set before the first one goes back
// to the pool.
void SysEffect::OnCreate() { idleParent = &transform(); }

void SysEffect::OnDestroying() { DestroyAllEffects(); }

// Unscaled time keeps the countdowns running at the same rate when the game is slowed or paused
// through its time scale.
void SysEffect::OnUpdate() { Update(engine::Time::unscaledDeltaTime(), expire); }

EffectInstance* SysEffect::PlayAt(const std::string& name, engine::Vector3 position, engine::Vector3 euler,
                                  engine::Vector3 scale, float duration, float time, float speed, int32_t maxCount,
                                  float expireSeconds) {
  EffectInstance* holder = detail::TakeHolder<EffectInstance>(*this, this, name, nullptr, false, position, euler, scale);
  // Sets the holder's duration and expire, and resets elapsed, before the holder is registered.
  holder->Play(duration, time, speed, expireSeconds);
  Register(holder, maxCount);
  return holder;
}

EffectInstance* SysEffect::PlayAtAsync(const std::string& name, engine::Vector3 position, engine::Vector3 euler,
                                       engine::Vector3 scale, float duration, float time, float speed,
                                       int32_t maxCount, float expireSeconds) {
  EffectInstance* holder = detail::TakeHolder<EffectInstance>(*this, this, name, nullptr, false, position, euler, scale);
  // Can return before the template is loaded, so the caller may receive a holder that has no clone
  // yet.
  holder->PlayAsync(duration, time, speed, expireSeconds);
  Register(holder, maxCount);
  return holder;
}

EffectInstance* SysEffect::PlayAttach(const std::string& name, engine::Transform* parent, engine::Vector3 position,
                                      engine::Vector3 euler, engine::Vector3 scale, float duration, float time,
                                      float speed, int32_t maxCount, float expireSeconds) {
  EffectInstance* holder = detail::TakeHolder<EffectInstance>(*this, this, name, parent, true, position, euler, scale);
  holder->Play(duration, time, speed, expireSeconds);
  Register(holder, maxCount);
  return holder;
}

EffectInstance* SysEffect::PlayAttachAsync(const std::string& name, engine::Transform* parent,
                                           engine::Vector3 position, engine::Vector3 euler, engine::Vector3 scale,
                                           float duration, float time, float speed, int32_t maxCount,
                                           float expireSeconds) {
  EffectInstance* holder = detail::TakeHolder<EffectInstance>(*this, this, name, parent, true, position, euler, scale);
  holder->PlayAsync(duration, time, speed, expireSeconds);
  Register(holder, maxCount);
  return holder;
}

void SysEffect::SetLod(int32_t lod) {
  lod_ = lod;
  // Idle holders are not visited; they pick up the stored value when their next play runs Restart.
  for (EffectInstance* instance : instances) instance->SetLod(lod);
}

void SysEffect::DestroyAllEffects() {
  DestroyAllPlaying();
  DestroyAllIdle();
}

}  // namespace brio
