/*
 * Keeps a number inside a range, shows it as anchor positions and turns pointer positions back
 * into it. Press and drag run from FollowPointer through set_normalizedValue and set_value to Set,
 * which clamps, stores, moves the rectangles and only then raises the event. Range changes pass
 * the current value through Set again. Fields filled through reflection bypass Set, so OnEnabled
 * brings the value and the rectangles into line.
 */
#include <brio/engine/ui/slider.h>

#include <algorithm>
#include <cmath>

#include <brio/engine/reflect.h>
#include <brio/engine/scene_object.h>

namespace brio::engine {

struct SliderFields {
  static void Register() {
    Reflect<Slider>("Slider")
                                    .Base<Selectable>()
                                    .Field("fillRect", &Slider::fillRect)
                                    .Field("handleRect", &Slider::handleRect)
                                    .Field("direction", &Slider::direction)
                                    .Field("minValue", &Slider::minValue_)
                                    .Field("maxValue", &Slider::maxValue_)
                                    .Field("wholeNumbers", &Slider::wholeNumbers_)
                                    .Field("value", &Slider::value_);
  }
};

namespace {

// The comma expression runs the registration during static initialisation; the bool exists only to
// give it a place to run.
const bool registered = (SliderFields::Register(), true);

bool Vertical(SliderDirection direction) {
  return direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
}
bool Reversed(SliderDirection direction) {
  return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

}  // namespace

void Slider::set_minValue(float value) {
  minValue_ = value;
  // Even when the value stays put, its fraction of the range shifts, so Set must redraw. With a
  // value of 0.2, raising the minimum to 0.5 moves it to 0.5 and raises the event.
  Set(value_, true);
}
void Slider::set_maxValue(float value) {
  maxValue_ = value;
  Set(value_, true);
}
void Slider::set_wholeNumbers(bool value) {
  wholeNumbers_ = value;
  Set(value_, true);
}

float Slider::Clamped(float value) const {
  // The limits may be given in reverse, and std::clamp requires low <= high. With minValue 10 and
  // maxValue 0, an input of 12 becomes 10.
  float low = std::min(minValue_, maxValue_);
  float high = std::max(minValue_, maxValue_);
  value = std::clamp(value, low, high);
  return wholeNumbers_ ? std::round(value) : value;
}

float Slider::normalizedValue() const {
  // Equal limits would divide by zero. A reversed range still works: from 10 to 0, the value 8
  // gives 0.2.
  return maxValue_ == minValue_ ? 0.0f : (value_ - minValue_) / (maxValue_ - minValue_);
}

void Slider::set_normalizedValue(float value) { set_value(minValue_ + (maxValue_ - minValue_) * value); }

void Slider::Set(float value, bool notify) {
  float next = Clamped(value);
  bool changed = next != value_;
  // Stored and drawn before the event, so a listener that reads the slider sees the new value.
  value_ = next;
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(next);
}

void Slider::UpdateVisuals() {
  float n = std::clamp(normalizedValue(), 0.0f, 1.0f);
  bool vertical = Vertical(direction);
  // A reversed fill grows from the far end: n = 0.3 spans 0.7 to 1, and the handle sits at 0.7.
  float start = Reversed(direction) ? 1.0f - n : 0.0f;
  float end = Reversed(direction) ? 1.0f : n;
  auto along = [vertical](float a, float across) { return vertical ? Vector2{across, a} : Vector2{a, across}; };
  if (RectTransform* fill = fillRect.get()) {
    fill->set_anchorMin(along(start, 0.0f));
    fill->set_anchorMax(along(end, 1.0f));
  }
  if (RectTransform* handle = handleRect.get()) {
    float at = Reversed(direction) ? 1.0f - n : n;
    handle->set_anchorMin(along(at, 0.0f));
    handle->set_anchorMax(along(at, 1.0f));
  }
}

RectTransform* Slider::Track() const {
  for (RectTransform* part : {fillRect.get(), handleRect.get()}) {
    // A part that is unset or has no parent rectangle is passed over, so the handle's parent can
    // still serve.
    if (part == nullptr) continue;
    if (RectTransform* parent = part->parentRect()) return parent;
  }
  return sceneObject().Find<RectTransform>();
}

void Slider::FollowPointer(const PointerEvent& event) {
  RectTransform* track = Track();
  Vector2 local;
  if (track == nullptr || !track->ScreenPointToLocalPoint(event.position, event.pressCamera.get(), local)) return;
  Rect area = track->rect();
  bool vertical = Vertical(direction);
  float length = vertical ? area.height : area.width;
  // Guards the division below against a track without extent; the value then stays as it was.
  if (length <= 0.0f) return;
  // Subtracting the rectangle's own corner makes the distance start at its edge: x = -50, width
  // 100 and a local x of 25 give 0.75, or 0.25 when reversed.
  float n = std::clamp(((vertical ? local.y - area.y : local.x - area.x)) / length, 0.0f, 1.0f);
  set_normalizedValue(Reversed(direction) ? 1.0f - n : n);
}

void Slider::OnPointerDown(const PointerEvent& event) {
  Selectable::OnPointerDown(event);
  if (IsInteractable()) FollowPointer(event);
}

void Slider::OnDrag(const PointerEvent& event) {
  // A slider that is no longer live ignores further drag events and keeps its value.
  if (isLive() && IsInteractable()) FollowPointer(event);
}

void Slider::OnEnabled() {
  Selectable::OnEnabled();
  // Assigned directly, so a loaded value that has to be clamped raises no event.
  value_ = Clamped(value_);
  UpdateVisuals();
}

}  // namespace brio::engine
