#pragma once
// Dropdown: a selectable that shows the chosen one of its options in its
// caption and, when clicked, opens a list of all options to pick from.
// RichDropdown is the same over rich text labels.
//
// The list is made from `template`, an inactive object (usually a child of
// the dropdown) that holds one item: the first object below it with a
// Toggle, whose label is `itemText`. Opening clones the template under the
// dropdown and makes one item per option, with the current option's toggle
// on; clicking an item chooses its option and closes the list. Clicking the
// dropdown while the list is open closes it.
//
// onValueChanged is raised with the new index whenever the choice changes
// through the list or set_value (not SetValueWithoutNotify). The value stays
// within the options (0 without options).
#include <cstdint>
#include <string>
#include <vector>

#include <brio/engine/ui/image.h>
#include <brio/engine/ui/pointer_event.h>
#include <brio/engine/ui/rect_transform.h>
#include <brio/engine/ui/selectable.h>
#include <brio/engine/ui/text.h>
#include <brio/engine/ui/toggle.h>
#include <brio/engine/ui/ui_event.h>
#include <brio/engine/weak.h>

namespace brio::engine {

struct DropdownOption {
  std::string text;
  Sprite image;
};

class DropdownBase : public Selectable, public PointerClickReceiver {
 public:
  std::vector<DropdownOption> options;
  Weak<RectTransform> listTemplate;
  Weak<TextGraphic> captionText;
  Weak<Image> captionImage;
  Weak<TextGraphic> itemText;
  UIEvent<int32_t> onValueChanged;

  int32_t value() const { return value_; }
  void set_value(int32_t value) { Set(value, true); }
  void SetValueWithoutNotify(int32_t value) { Set(value, false); }

  void AddOptions(const std::vector<std::string>& texts);
  void ClearOptions();
  // Shows the current option in the caption (after changing `options`).
  void RefreshShownValue();

  bool isExpanded() const { return list_.alive(); }
  void Show();
  void Hide();
  // The open list's items, one per option.
  std::vector<Toggle*> items() const;

  void OnPointerClick(const PointerEvent& event) override;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend struct DropdownFields;
  void Set(int32_t value, bool notify);

  int32_t value_ = 0;
  Weak<SceneObject> list_;
  std::vector<Weak<Toggle>> items_;
};

class Dropdown final : public DropdownBase {};
class RichDropdown final : public DropdownBase {};

}  // namespace brio::engine
