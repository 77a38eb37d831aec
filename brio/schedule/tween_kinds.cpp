/*
 * Supplies the property-specific ends of the tweens: FindTarget stores a weak link to what is
 * animated, and Apply blends `from` and `to` by the curve value and writes the result. The base
 * class must have run FindTarget before Apply can have an effect, and a target destroyed later
 * makes Apply do nothing.
 */
#include <brio/schedule/tween_kinds.h>

#include <brio/engine/reflect.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/transform.h>

namespace brio {
namespace {

template <class T>
void ReflectFromTo(const char* name) {
  engine::Reflect<T>(name).template Base<Tween>().Field("from", &T::from).Field("to", &T::to);
}

// The comma expression runs the registrations in order during static initialisation; the closing
// `true` merely gives the constant a value.
const bool reflected = (ReflectFromTo<TweenAlpha>("TweenAlpha"), ReflectFromTo<TweenColor>("TweenColor"),
                        ReflectFromTo<TweenPosition>("TweenPosition"), ReflectFromTo<TweenRoation>("TweenRoation"),
                        ReflectFromTo<TweenScale>("TweenScale"), true);

// Unclamped: an easing that overshoots carries the value past `to`.
float Between(float from, float to, float v) { return from + (to - from) * v; }

}  // namespace

bool TweenAlpha::FindTarget() {
  cg = sceneObject().Find<engine::CanvasGroup>();
  return cg.alive();
}

void TweenAlpha::Apply(float v) {
  if (engine::CanvasGroup* group = cg.get()) group->alpha = Between(from, to, v);
}

bool TweenColor::FindTarget() {
  image = sceneObject().Find<engine::Image>();
  return image.alive();
}

void TweenColor::Apply(float v) {
  if (engine::Image* target = image.get()) {
    target->color = {Between(from.r, to.r, v), Between(from.g, to.g, v), Between(from.b, to.b, v),
                     Between(from.a, to.a, v)};
  }
}

void TweenPosition::Apply(float v) {
  if (engine::RectTransform* target = rt.get()) target->set_anchoredPosition3D(from + (to - from) * v);
}

// `rt` only gates the write, which goes through the object's transform and sets x and y to 0 each
// time.
void TweenRoation::Apply(float v) {
  if (rt.alive()) transform().set_localEulerDegrees({0.0f, 0.0f, Between(from, to, v)});
}

// From 1 to 1.2, a curve value of 0.5 gives 1.1 on all three axes.
void TweenScale::Apply(float v) {
  if (rt.alive()) transform().set_localScale(engine::Vector3::one() * Between(from, to, v));
}

}  // namespace brio
