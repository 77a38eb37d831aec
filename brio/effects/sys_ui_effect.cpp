/*
 * Each play takes a holder for the name, hands it the sorting offset and clip flag, and registers
 * it with the per-name limit. Both play methods attach to a parent, because sorting and clipping
 * are worked out from the objects above the holder. The holder's adapter does that work, while the
 * service keeps the pool and drives its clock.
 */
#include <brio/effects/sys_ui_effect.h>

#include <brio/effects/detail/take_holder.h>
#include <brio/engine/reflect.h>
#include <brio/engine/time.h>

namespace brio {
namespace {

const auto reflectSysUIEffect =
    engine::Reflect<SysUIEffect>("SysUIEffect").Base<engine::Behaviour>().Field("expire", &SysUIEffect::expire);

}  // namespace

void SysUIEffect::OnCreate() { idleParent = &transform(); }

void SysUIEffect::OnDestroying() { DestroyAllEffects(); }

// A holder with its own expire of 5 that became idle at 100 s has 105 as its mark; with 30 here it
// can go after 135 s.
void SysUIEffect::OnUpdate() { Update(engine::Time::unscaledDeltaTime(), expire); }

UIEffectInstance* SysUIEffect::PlayAttach(const std::string& name, engine::Transform* parent,
                                          engine::Vector3 position, engine::Vector3 euler, engine::Vector3 scale,
                                          float duration, int32_t order, bool clip, int32_t maxCount,
                                          float expireSeconds) {
  UIEffectInstance* holder =
      detail::TakeHolder<UIEffectInstance>(*this, this, name, parent, true, position, euler, scale);
  holder->Play(duration, order, clip, expireSeconds);
  Register(holder, maxCount);
  return holder;
}

UIEffectInstance* SysUIEffect::PlayAttachAsync(const std::string& name, engine::Transform* parent,
                                               engine::Vector3 position, engine::Vector3 euler,
                                               engine::Vector3 scale, float duration, int32_t order, bool clip,
                                               int32_t maxCount, float expireSeconds) {
  UIEffectInstance* holder =
      detail::TakeHolder<UIEffectInstance>(*this, this, name, parent, true, position, euler, scale);
  // The order and clip flag wait in the holder during a load, until Restart binds the adapter with
  // them.
  holder->PlayAsync(duration, order, clip, expireSeconds);
  Register(holder, maxCount);
  return holder;
}

void SysUIEffect::DestroyAllEffects() {
  DestroyAllPlaying();
  DestroyAllIdle();
}

}  // namespace brio
