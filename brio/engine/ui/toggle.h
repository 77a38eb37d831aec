#pragma once
// Toggle: a selectable that flips between on and off when clicked and
// raises onValueChanged with the new state whenever the state changes
// through a click or set_isOn (not through SetIsOnWithoutNotify). Its
// `graphic` (a check mark) is enabled exactly while it is on.
//
// ToggleGroup: keeps at most one of its toggles on. A toggle belongs to the
// group named in its `group` field while it is live. Turning one on turns
// the others off; with allowSwitchOff false, clicking the toggle that is on
// leaves it on.
#include <vector>

#include <brio/engine/ui/graphic.h>
#include <brio/engine/ui/pointer_event.h>
#include <brio/engine/ui/selectable.h>
#include <brio/engine/ui/ui_event.h>
#include <brio/engine/weak.h>

namespace brio::engine {

class Toggle;

class ToggleGroup : public Behaviour {
 public:
  bool allowSwitchOff = false;

  // The live toggles of the group, in the order they joined.
  const std::vector<Toggle*>& toggles() const { return toggles_; }
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff(bool notify = true);

 private:
  friend class Toggle;
  void Join(Toggle& toggle);
  void Leave(Toggle& toggle);
  // `toggle` was turned on: the others go off.
  void TurnedOn(Toggle& toggle, bool notify);

  std::vector<Toggle*> toggles_;
};

class Toggle : public Selectable, public PointerClickReceiver {
 public:
  Weak<Graphic> graphic;
  UIEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void set_isOn(bool value) { Set(value, true); }
  void SetIsOnWithoutNotify(bool value) { Set(value, false); }

  ToggleGroup* group() const { return group_.get(); }
  void set_group(ToggleGroup* group);

  void OnPointerClick(const PointerEvent& event) override;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend struct ToggleFields;
  void Set(bool value, bool notify);
  void ShowGraphic();

  bool isOn_ = false;
  Weak<ToggleGroup> group_;
};

}  // namespace brio::engine
