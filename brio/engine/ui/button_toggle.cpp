/*
 * Turns pointer clicks into button presses and toggle changes, and switches the other members of a
 * group off when one toggle turns on. Set stores a toggle's new value, updates its graphic, lets
 * the group react and then raises onValueChanged. Toggles join their group when enabled and leave
 * it when disabled, so the group's list follows which toggles are live.
 */
#include <algorithm>

#include <brio/engine/reflect.h>
#include <brio/engine/ui/button.h>
#include <brio/engine/ui/toggle.h>

namespace brio::engine {

struct ToggleFields {
  static void Register() {
    Reflect<Toggle>("Toggle")
                                          .Base<Selectable>()
                                          .Field("isOn", &Toggle::isOn_)
                                          .Field("graphic", &Toggle::graphic)
                                          .Field("group", &Toggle::group_);
  }
};

namespace {

const auto reflectButton = Reflect<Button>("Button").Base<Selectable>();
const auto reflectToggleGroup =
    Reflect<ToggleGroup>("ToggleGroup").Base<Behaviour>().Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
const bool registered = (ToggleFields::Register(), true);

}  // namespace

// ---- Button -------------------------------------------------------------------

void Button::Press() {
  if (isLive() && IsInteractable()) onClick.Invoke();
}

void Button::OnPointerClick(const PointerEvent&) { Press(); }

// ---- Toggle -------------------------------------------------------------------

void Toggle::set_group(ToggleGroup* group) {
  // A toggle that is not live just stores the link here; OnEnabled does the joining later.
  if (ToggleGroup* old = group_.get(); old != nullptr && isLive()) old->Leave(*this);
  group_ = group;
  if (group != nullptr && isLive()) {
    group->Join(*this);
    // A toggle that arrives already on displaces the member that was on, and that member's
    // listeners are told.
    if (isOn_) group->TurnedOn(*this, true);
  }
}

void Toggle::OnPointerClick(const PointerEvent&) {
  if (!isLive() || !IsInteractable()) return;
  ToggleGroup* owner = group_.get();
  // In a group that must keep one on, the toggle that is on stays on.
  if (isOn_ && owner != nullptr && !owner->allowSwitchOff) return;
  set_isOn(!isOn_);
}

void Toggle::OnEnabled() {
  Selectable::OnEnabled();
  if (ToggleGroup* owner = group_.get()) {
    owner->Join(*this);
    // If A is on and B, also on, is enabled after it, A goes off without its listeners being
    // called.
    if (isOn_) owner->TurnedOn(*this, false);
  }
  ShowGraphic();
}

void Toggle::OnDisabled() {
  if (ToggleGroup* owner = group_.get()) owner->Leave(*this);
  Selectable::OnDisabled();
}

void Toggle::Set(bool value, bool notify) {
  // Members that are already off return here, so TurnedOn can address the whole group without
  // raising needless events.
  if (isOn_ == value) return;
  isOn_ = value;
  ShowGraphic();
  if (value) {
    // The group acts before this toggle's own listeners run. Turning B on while A is on first
    // switches A off and notifies A's listeners, then notifies B's, which therefore already see A
    // off.
    if (ToggleGroup* owner = group_.get(); owner != nullptr && isLive()) owner->TurnedOn(*this, notify);
  }
  if (notify) onValueChanged.Invoke(value);
}

void Toggle::ShowGraphic() {
  if (Graphic* mark = graphic.get()) mark->set_enabled(isOn_);
}

// ---- ToggleGroup --------------------------------------------------------------

bool ToggleGroup::AnyTogglesOn() const {
  for (const Toggle* toggle : toggles_) {
    if (toggle->isOn()) return true;
  }
  return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> on;
  for (Toggle* toggle : toggles_) {
    if (toggle->isOn()) on.push_back(toggle);
  }
  return on;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  // Listeners may destroy members meanwhile: walk links, not pointers.
  std::vector<Weak<Toggle>> members(toggles_.begin(), toggles_.end());
  for (const Weak<Toggle>& member : members) {
    Toggle* toggle = member.get();
    if (toggle == nullptr) continue;
    if (notify) {
      toggle->set_isOn(false);
    } else {
      toggle->SetIsOnWithoutNotify(false);
    }
  }
}

void ToggleGroup::Join(Toggle& toggle) {
  // Both set_group and OnEnabled may join the same toggle, so a second entry is refused.
  if (std::find(toggles_.begin(), toggles_.end(), &toggle) == toggles_.end()) toggles_.push_back(&toggle);
}

void ToggleGroup::Leave(Toggle& toggle) { std::erase(toggles_, &toggle); }

void ToggleGroup::TurnedOn(Toggle& toggle, bool notify) {
  // Listeners run inside this loop and may enable, disable or destroy members, which would change
  // toggles_ under the walk.
  std::vector<Weak<Toggle>> others(toggles_.begin(), toggles_.end());
  for (const Weak<Toggle>& link : others) {
    Toggle* other = link.get();
    if (other == nullptr || other == &toggle) continue;
    if (notify) {
      other->set_isOn(false);
    } else {
      other->SetIsOnWithoutNotify(false);
    }
  }
}

}  // namespace brio::engine
