/*
 * Animates a button's local scale with a three-state machine: pointer events choose the direction
 * and restart the clock, OnUpdate interpolates until the phase's duration has passed, then goes
 * idle. OnCreate must run first, since it stores the transform and the scale that later writes
 * start from.
 */
#include <brio/schedule/ui_button_effect_scale.h>

#include <algorithm>

#include <brio/engine/reflect.h>
#include <brio/engine/time.h>
#include <brio/engine/transform.h>

namespace brio {
namespace {

const auto reflectUIButtonEffectScale = engine::Reflect<UIButtonEffectScale>("UIButtonEffectScale")
                                            .Base<engine::Behaviour>()
                                            .Field("scale", &UIButtonEffectScale::scale)
                                            .Field("duration", &UIButtonEffectScale::duration)
                                            .Property("originalScale", &UIButtonEffectScale::originalScale);

}  // namespace

void UIButtonEffectScale::OnCreate() {
  ts = &transform();
  origi = ts->localScale();
  handle = Idle;
}

void UIButtonEffectScale::OnPointerDown(const engine::PointerEvent&) {
  handle = Shrinking;
  elapsed = 0.0f;
}

void UIButtonEffectScale::OnPointerUp(const engine::PointerEvent&) {
  handle = Restoring;
  elapsed = 0.0f;
}

void UIButtonEffectScale::OnDisabled() {
  // `ts` is null until OnCreate has run.
  if (ts != nullptr) ts->set_localScale(origi);
  handle = Idle;
  elapsed = 0.0f;
}

void UIButtonEffectScale::OnUpdate() {
  if (handle == Idle) return;
  elapsed += engine::Time::unscaledDeltaTime();
  float s = 1.0f;
  if (handle == Shrinking) {
    if (elapsed > duration.x) {
      handle = Idle;
      s = scale;
    } else {
      // With scale 0.95 and duration.x 0.02, 0.01 s after the press gives 1 - 0.05 × 0.5 = 0.975.
      s = 1.0f + (scale - 1.0f) * std::clamp(elapsed / duration.x, 0.0f, 1.0f);
    }
  } else if (elapsed > duration.y) {
    // `s` is still 1 here, so the last write restores `origi` exactly.
    handle = Idle;
  } else {
    s = scale + (1.0f - scale) * std::clamp(elapsed / duration.y, 0.0f, 1.0f);
  }
  // Multiplying `origi` instead of the current scale keeps repeated presses from adding up.
  ts->set_localScale(origi * s);
}

}  // namespace brio
