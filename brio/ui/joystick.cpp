/*
 * Moves a knob and its base with one pointer and reports the knob's offset. OnPointerDown claims
 * the pointer, OnDrag updates axis, OnUpdate sends it out each frame while held, and Release
 * restores the positions saved in OnCreate.
 */
#include <brio/ui/joystick.h>

#include <brio/engine/error.h>
#include <brio/engine/reflect.h>

namespace brio {
namespace {

const auto reflectJoystick = engine::Reflect<Joystick>("Joystick")
                                 .Base<engine::Behaviour>()
                                 .Field("handle", &Joystick::handle)
                                 .Field("background", &Joystick::background)
                                 .Field("radius", &Joystick::radius);

constexpr float kNoDirection = 0.00001f;

}  // namespace

engine::RectTransform& Joystick::Require(const engine::Weak<engine::RectTransform>& part, const char* what) const {
  engine::RectTransform* found = part.get();
  if (found == nullptr) throw Error("Joystick " + name() + " has no " + what);
  return *found;
}

void Joystick::OnCreate() {
  if (engine::RectTransform* knob = handle.get()) originPos = knob->anchoredPosition();
  if (engine::RectTransform* base = background.get()) originBgPos = base->anchoredPosition();
}

void Joystick::OnPointerDown(const engine::PointerEvent& event) {
  if (draging) return;
  engine::RectTransform& base = Require(background, "background");
  // Checked before draging is set, so a missing knob throws while the stick is still free.
  Require(handle, "handle");
  draging = true;
  pointerId_ = event.pointerId;
  engine::Vector3 world;
  if (base.ScreenPointToWorldPoint(event.position, event.pressCamera.get(), world))
    base.transform().set_position(world);
  onBegin.Invoke(Axis());
}

void Joystick::OnDrag(const engine::PointerEvent& event) {
  if (draging && event.pointerId == pointerId_) axis = GetAxis(event);
}

engine::Vector2 Joystick::GetAxis(const engine::PointerEvent& event) {
  // The knob goes to the pointer first, so that its anchored position can be read back as the
  // offset. If the point can't be converted, the knob's present offset is used.
  engine::RectTransform& knob = Require(handle, "handle");
  engine::Vector3 world;
  if (knob.ScreenPointToWorldPoint(event.position, event.pressCamera.get(), world))
    knob.transform().set_position(world);
  engine::Vector2 v = knob.anchoredPosition();
  const float length = v.magnitude();
  if (length < radius) return v;
  // Shortens the offset to the radius and keeps its direction: with radius 50, (60, 80) has length
  // 100 and becomes (30, 40). The small limit avoids dividing by a length near zero, which gets
  // here only with a radius as small.
  v = length > kNoDirection ? v / length * radius : engine::Vector2{};
  knob.set_anchoredPosition(v);
  return v;
}

void Joystick::OnUpdate() {
  if (draging) onMove.Invoke(Axis());
}

void Joystick::OnPointerUp(const engine::PointerEvent& event) {
  if (draging && event.pointerId == pointerId_) Release();
}

// Runs whether or not a pointer holds the stick, so onEnd is raised in both cases.
void Joystick::OnDisabled() { Release(); }

void Joystick::Release() {
  draging = false;
  if (engine::RectTransform* knob = handle.get()) knob->set_anchoredPosition(originPos);
  if (engine::RectTransform* base = background.get()) base->set_anchoredPosition(originBgPos);
  // Cleared before onEnd, so a listener that reads Axis() gets zero too.
  axis = {};
  onEnd.Invoke({});
}

}  // namespace brio
