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

bool TickLerp::Step(float delta, float& factor) {
  elapsed += delta;
  if (elapsed > duration) return false;
  // elapsed / duration, read as the end when there is no duration to divide by.
  const float progress = duration > 0.0f ? elapsed / duration : 1.0f;
  if (curve.empty()) {
    factor = progress;
  } else if (evaluateMode == EvaluateMode::Stretch) {
    factor = curve.Evaluate(progress * length);
  } else {
    factor = curve.Evaluate(length > 0.0f ? elapsed - length * std::floor(elapsed / length) : elapsed);
  }
  return true;
}

}  // namespace brio
