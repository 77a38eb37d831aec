/*
 * Holds the shared setup of the interpolating ticks and maps their progress through an easing
 * curve.
 */
#include <brio/schedule/tick_lerp.h>

#include <cmath>
#include <utility>

#include <brio/core/log.h>

namespace brio {

void TickLerp::SetUp(float duration, std::any userData, const engine::Curve* curve, EvaluateMode evaluateMode) {
  if (curve != nullptr && curve->empty()) Log::Warn("TickLerp: an easing curve without keys is ignored");
  this->curve = curve != nullptr ? *curve : engine::Curve();
  this->evaluateMode = evaluateMode;
  length = this->curve.length();
  this->duration = duration;
  elapsed = 0.0f;
  this->userData = std::move(userData);
}

float TickLerp::Eased(float progress) const {
  if (evaluateMode == EvaluateMode::Stretch) return curve.Evaluate(progress * length);
  // With length 2 and 5 seconds elapsed, the curve is read at 5 - 2 × 2 = 1. A length of 0 cannot
  // be divided by, so elapsed is used as it is.
  return curve.Evaluate(length > 0.0f ? elapsed - length * std::floor(elapsed / length) : elapsed);
}

}  // namespace brio
