/*
 * Sample wraps the play time into the clip once, then evaluates each curve at that time and writes
 * the result into one component of one transform. Curves are applied in list order, so of two that
 * drive the same component the later one wins.
 */
#include <brio/engine/animation/animation_clip.h>

#include <algorithm>
#include <cmath>

#include <brio/engine/reflect.h>
#include <brio/engine/transform.h>

namespace brio::engine {
namespace {

const auto reflectBinding = Reflect<AnimationCurveBinding>("AnimationCurveBinding")
                                .Field("path", &AnimationCurveBinding::path)
                                .Field("property", &AnimationCurveBinding::property)
                                .Field("curve", &AnimationCurveBinding::curve);
const auto reflectClip = Reflect<AnimationClip>("AnimationClip")
                             .Field("name", &AnimationClip::name)
                             .Field("length", &AnimationClip::length)
                             .Field("wrapMode", &AnimationClip::wrapMode)
                             .Field("curves", &AnimationClip::curves);

float& Component(Vector3& vector, int axis) { return axis == 0 ? vector.x : axis == 1 ? vector.y : vector.z; }

}  // namespace

float AnimationClip::WrapTime(float time) const {
  // The negated test also catches a NaN length, and the cases below need a positive one.
  if (!(length > 0.0f)) return 0.0f;
  switch (wrapMode) {
    // Playing exactly `length` seconds gives 0, the start of the next round.
    case WrapMode::Loop: return std::fmod(std::max(time, 0.0f), length);
    case WrapMode::PingPong: {
      // With length 2, time 3 gives phase 3, which is past the end and comes back as 4 - 3 = 1.
      float phase = std::fmod(std::max(time, 0.0f), 2.0f * length);
      return phase <= length ? phase : 2.0f * length - phase;
    }
    default: return std::clamp(time, 0.0f, length);
  }
}

void AnimationClip::Sample(Transform& root, float time) const {
  const float at = WrapTime(time);
  for (const AnimationCurveBinding& binding : curves) {
    Transform* target = binding.path.empty() ? &root : root.Find(binding.path);
    if (target == nullptr) continue;
    const float value = binding.curve.Evaluate(at);
    // The property's number encodes both choices: ScaleY is 7, so 7 / 3 = 2 selects scale and 7 %
    // 3 = 1 selects y. Renumbering AnimatedProperty would break this.
    const int kind = static_cast<int>(binding.property) / 3;
    const int axis = static_cast<int>(binding.property) % 3;
    if (kind == 0) {
      // The whole vector is read back first, so the axes this curve does not drive keep their
      // values.
      Vector3 position = target->localPosition();
      Component(position, axis) = value;
      target->set_localPosition(position);
    } else if (kind == 1) {
      Vector3 euler = target->localEulerDegrees();
      Component(euler, axis) = value;
      target->set_localEulerDegrees(euler);
    } else if (kind == 2) {
      Vector3 scale = target->localScale();
      Component(scale, axis) = value;
      target->set_localScale(scale);
    }
  }
}

}  // namespace brio::engine
