#pragma once
// Selectable: the base of the UI elements a user operates (buttons,
// toggles, sliders, dropdowns, text fields). It carries the interactable
// flag and the visual states: while the pointer holds it down it is
// Pressed, when it cannot be used it is Disabled, otherwise Normal. Each
// state has a tint that the target graphic fades to over fadeDuration
// seconds of real time (at once when the element becomes live).
//
// It is interactable when its own flag is set and every canvas group above
// it lets input through. Pressing it makes it the selection; a keyboard or
// gamepad direction then moves the selection to the nearest live,
// interactable selectable that lies that way.
#include <cstdint>
#include <vector>

#include <brio/engine/component.h>
#include <brio/engine/math.h>
#include <brio/engine/ui/graphic.h>
#include <brio/engine/ui/pointer_event.h>
#include <brio/engine/weak.h>

namespace brio::engine {

enum class VisualState : int32_t { Normal = 0, Pressed = 1, Disabled = 2 };

class Selectable : public Behaviour,
                   public PointerDownReceiver,
                   public PointerUpReceiver,
                   public SelectReceiver,
                   public MoveReceiver {
 public:
  Weak<Graphic> targetGraphic;
  Color normalColor = Color::white();
  Color pressedColor = {0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor = {0.78f, 0.78f, 0.78f, 0.5f};
  float fadeDuration = 0.1f;

  bool interactable() const { return interactable_; }
  void set_interactable(bool value);
  bool IsInteractable() const;
  VisualState visualState() const;
  bool isPressed() const { return pressed_; }

  // Every live selectable (in no particular order).
  static const std::vector<Selectable*>& liveSelectables();

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnSelect() override {}
  void OnDeselect() override {}
  void OnMove(MoveDirection direction) override;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnUpdate() override;
  // Moves the target graphic towards the tint of the current state.
  void RefreshVisual(bool instant);

 private:
  friend struct SelectableFields;
  bool interactable_ = true;
  bool pressed_ = false;
  Color fadeFrom_ = Color::white();
  Color fadeTo_ = Color::white();
  float fadeElapsed_ = 0.0f;
  bool fading_ = false;
  int32_t liveIndex_ = -1;  // place in liveSelectables()
};

}  // namespace brio::engine
