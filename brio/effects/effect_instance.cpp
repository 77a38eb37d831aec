/*
 * Play and PlayAsync both store the settings through Start and finish in Restart, at once when a
 * clone is already attached, otherwise after one is made. Restart reads the level of detail from
 * the owner, so Setup has to run before the first play. Collected parts are held weakly and tested
 * before use.
 */
#include <brio/effects/effect_instance.h>

#include <brio/assets/sys_asset.h>
#include <brio/effects/sys_effect.h>
#include <brio/engine/time.h>

namespace brio {

void EffectInstance::Setup(SysEffect* owner, const std::string& templateName) {
  EffectHolder::Setup(templateName, "EffectInstance");
  owner_ = owner;
  speed_ = 1.0f;
  lods.clear();
  loadTime = 0.0f;
  startTime = 0.0f;
}

void EffectInstance::OnCollected(engine::SceneObject& holder) {
  // Emptied first, so collecting again leaves no duplicates and no parts of an earlier clone.
  lods.clear();
  for (EffectLOD* part : holder.FindAllInChildren<EffectLOD>(true)) lods.emplace_back(part);
}

void EffectInstance::Start(float playDuration, float time, float playSpeed, float expireSeconds) {
  duration = playDuration;
  elapsed = 0.0f;
  speed_ = playSpeed;
  startTime = time;
  expire = expireSeconds;
}

void EffectInstance::Restart(float time) {
  ResetTrails();
  SetLod(owner_->lod());
  SetSpeed(speed_);
  SetTime(time);
}

void EffectInstance::Play(float playDuration, float time, float playSpeed, float expireSeconds) {
  Start(playDuration, time, playSpeed, expireSeconds);
  if (attach() == nullptr) MakeClone(SysAsset::Instance()->LoadAsset(name(), engine::AssetKind::Template));
  Restart(time);
}

void EffectInstance::PlayAsync(float playDuration, float time, float playSpeed, float expireSeconds) {
  Start(playDuration, time, playSpeed, expireSeconds);
  if (attach() != nullptr) {
    Restart(time);
    return;
  }
  loadTime = engine::Time::time();
  // As far into the effect as the load took.
  CloneWhenLoaded(owner_, [this] { Restart(engine::Time::time() - loadTime + startTime); });
}

EffectInstance& EffectInstance::SetSpeed(float value) {
  // Stored before the object check, so a speed set during an asynchronous load is still applied by
  // Restart.
  speed_ = value;
  if (sceneObject() == nullptr) return *this;
  for (auto& system : particles) {
    if (system) system->simulationSpeed = value;
  }
  for (auto& player : animations) {
    if (!player) continue;
    for (engine::AnimationState& state : player->states()) state.speed = value;
  }
  for (auto& animator : animators) {
    if (animator) animator->speed = value;
  }
  return *this;
}

EffectInstance& EffectInstance::SetTime(float value) {
  ApplyTime(value);
  return *this;
}

void EffectInstance::SetLod(int32_t lod) {
  for (auto& part : lods) {
    // With lod 1, a part of level 1 is active and one of level 2 is not.
    if (part) part->sceneObject().set_ownActive(lod >= part->level);
  }
}

void EffectInstance::Destroy() { owner_->DestroyEffect(this); }

void EffectInstance::Mark() { unusedTime_ = engine::Time::realtimeSinceStartup(); }

}  // namespace brio
