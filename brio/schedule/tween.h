#pragma once
// Tween: a component that plays an easing curve and maps its value onto one
// property of its object. It is set up entirely in templates, through its
// serialised settings, and runs on real (unscaled) time in its per-frame
// update, so a paused game does not freeze its interface:
//
//   component TweenScale {
//     tweenMode: 3              # 1 Once, 2 Loop, 3 Pinpong
//     delay: 0.5                # seconds before the first forward run
//     duration: 0.8
//     curve: [[0, 0, 0, 0], [1, 1, 0, 0]]
//     animationMode: 1          # 1 Stretch, 2 Wrap
//     threshold: 0.33           # the largest step one frame may take
//     from: 1, to: 1.2
//   }
//
// When it starts it applies `from` at once; with a delay it then holds that
// value until the delay has passed. Each frame it advances by the smaller of
// `threshold` and the frame's real step:
//   Once     runs forward to `duration`, applies the curve's end and
//            disables itself (enabling it again applies the end again);
//   Loop     back to 0 when `duration` is reached, applying the start (the
//            end value is not shown at the wrap);
//   Pinpong  forward to `duration`, back to 0, and again.
// The curve time is `length` × elapsed / duration with Stretch (the whole
// curve spans the duration, `length` being its last key's time), and the
// elapsed seconds modulo `length` with Wrap (the curve repeats on its own
// time scale). A duration of 0 or less shows the end of the curve; a curve
// of length 0 shows its first key.
//
// The subclasses (tween_kinds.h) say which property: a canvas group's alpha,
// an image's colour, the anchored position, the rotation about z or the
// uniform scale of the rect transform. A tween whose object lacks its
// target warns once when it starts and disables itself.
#include <cstdint>

#include <brio/engine/component.h>
#include <brio/engine/curve.h>
#include <brio/engine/ui/rect_transform.h>
#include <brio/engine/weak.h>

namespace brio {

enum class TweenMode : int32_t { Once = 1, Loop = 2, Pinpong = 3 };

enum class AnimationMode : int32_t { Stretch = 1, Wrap = 2 };

class Tween : public engine::Behaviour {
 public:
  TweenMode tweenMode = TweenMode::Once;
  float delay = 0.0f;     // seconds
  float duration = 1.0f;  // seconds
  engine::Curve curve = engine::Curve::Line();
  AnimationMode animationMode = AnimationMode::Stretch;
  float threshold = 0.33f;  // seconds

  // Seconds into the time line (read-only; for tools and tests).
  float elapsedSeconds() const { return elapsed; }

 protected:
  Tween() = default;

  void OnStart() override;
  void OnUpdate() override;

  // Finds the target on the object; false when it is missing.
  virtual bool FindTarget() = 0;
  // Applies the curve value `v` (0 at `from`, 1 at `to`).
  virtual void Apply(float v) = 0;
  // What the target is, for the warning when it is missing.
  virtual const char* TargetName() const = 0;

  engine::Weak<engine::RectTransform> rt;

 private:
  enum class Step : int32_t { Delay, Forward, Backward };

  void DelayStep(float step);
  void ForwardStep(float step);
  void BackwardStep(float step);
  void EvaluateAndApply();

  float elapsed = 0.0f;
  Step handle = Step::Forward;
  float length = 0.0f;
};

}  // namespace brio
