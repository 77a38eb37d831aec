#pragma once
// Slider: a selectable with a value between minValue and maxValue (whole
// numbers only, if asked). Pressing or dragging the pointer along its track
// sets the value from the pointer's place on the track (the parent
// rectangle of the fill, else of the handle, else the slider's own). The
// fill rectangle stretches from the track's start to the value and the
// handle's anchors sit at the value. onValueChanged is raised with the new
// value whenever it changes through the pointer or set_value.
#include <cstdint>

#include <brio/engine/ui/pointer_event.h>
#include <brio/engine/ui/rect_transform.h>
#include <brio/engine/ui/selectable.h>
#include <brio/engine/ui/ui_event.h>
#include <brio/engine/weak.h>

namespace brio::engine {

enum class SliderDirection : int32_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider : public Selectable, public DragReceiver {
 public:
  Weak<RectTransform> fillRect;
  Weak<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  UIEvent<float> onValueChanged;

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  // Changing the range keeps the value inside it (raising onValueChanged if it moves).
  void set_minValue(float value);
  void set_maxValue(float value);
  bool wholeNumbers() const { return wholeNumbers_; }
  void set_wholeNumbers(bool value);

  float value() const { return value_; }
  void set_value(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  // The value as a fraction of the range (0 when the range is empty).
  float normalizedValue() const;
  void set_normalizedValue(float value);

  void OnPointerDown(const PointerEvent& event) override;
  void OnDragBegin(const PointerEvent&) override {}
  void OnDrag(const PointerEvent& event) override;
  void OnDragEnd(const PointerEvent&) override {}

 protected:
  void OnEnabled() override;

 private:
  friend struct SliderFields;
  void Set(float value, bool notify);
  float Clamped(float value) const;
  void UpdateVisuals();
  void FollowPointer(const PointerEvent& event);
  RectTransform* Track() const;

  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
  bool wholeNumbers_ = false;
  float value_ = 0.0f;
};

}  // namespace brio::engine
