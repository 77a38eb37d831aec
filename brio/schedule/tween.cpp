/*
 * Plays a curve over time and hands its value to the subclass through Apply. OnStart picks the
 * first step and checks the target, OnUpdate passes the frame's capped time to the current step,
 * and the forward and backward steps finish in EvaluateAndApply. They share `elapsed`, which
 * counts the delay first and then the position on the time line.
 */
#include <brio/schedule/tween.h>

#include <algorithm>
#include <cmath>

#include <brio/core/log.h>
#include <brio/engine/reflect.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/time.h>

namespace brio {
namespace {

const auto reflectTween = engine::Reflect<Tween>("Tween")
                              .Base<engine::Behaviour>()
                              .Field("tweenMode", &Tween::tweenMode)
                              .Field("delay", &Tween::delay)
                              .Field("duration", &Tween::duration)
                              .Field("curve", &Tween::curve)
                              .Field("animationMode", &Tween::animationMode)
                              .Field("threshold", &Tween::threshold)
                              .Property("elapsedSeconds", &Tween::elapsedSeconds);

}  // namespace

void Tween::OnStart() {
  // Looked up before FindTarget, because some subclasses' FindTarget only tests this link.
  rt = sceneObject().Find<engine::RectTransform>();
  handle = delay > 0.0f ? Step::Delay : Step::Forward;
  length = curve.length();
  if (!FindTarget()) {
    Log::Warn(std::string(engine::ClassFor(typeid(*this)).displayName()) + " on " + sceneObject().name() + " finds no " +
              TargetName() + " on its object and stops");
    set_enabled(false);
    return;
  }
  Apply(0.0f);
}

void Tween::OnUpdate() {
  const float step = std::min(threshold, engine::Time::unscaledDeltaTime());
  switch (handle) {
    case Step::Delay: DelayStep(step); break;
    case Step::Forward: ForwardStep(step); break;
    case Step::Backward: BackwardStep(step); break;
  }
}

void Tween::DelayStep(float step) {
  elapsed += step;
  // Time beyond the delay is dropped and nothing is applied in this frame: with a delay of 0.5 and
  // steps of 0.2, the third step reaches 0.6 and the forward run starts from 0 in the next frame.
  if (elapsed > delay) {
    elapsed = 0.0f;
    handle = Step::Forward;
  }
}

void Tween::ForwardStep(float step) {
  elapsed += step;
  if (elapsed >= duration) {
    switch (tweenMode) {
      // `elapsed` keeps its overshoot: at duration 1, a step from 0.9 to 1.2 is evaluated at 1.2,
      // and the way back counts down from there.
      case TweenMode::Pinpong: handle = Step::Backward; break;
      case TweenMode::Loop: elapsed = 0.0f; break;
      case TweenMode::Once:
        elapsed = duration;
        set_enabled(false);
        break;
    }
  }
  EvaluateAndApply();
}

void Tween::BackwardStep(float step) {
  elapsed -= step;
  if (elapsed <= 0.0f) {
    elapsed = 0.0f;
    handle = Step::Forward;
  }
  EvaluateAndApply();
}

void Tween::EvaluateAndApply() {
  float time = 0.0f;
  if (animationMode == AnimationMode::Wrap) {
    // A curve without length has nothing to repeat: it shows its first key.
    if (length > 0.0f) time = elapsed - length * std::floor(elapsed / length);
  } else {
    // Without a duration the tween is at its end from the first step.
    time = duration > 0.0f ? length * elapsed / duration : length;
  }
  Apply(curve.Evaluate(time));
}

}  // namespace brio
