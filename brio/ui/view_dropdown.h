#pragma once
// ViewDropdown (over a Dropdown) and ViewDropdownPro (over a RichDropdown,
// binding prefix "Dropdown"): raise, each time the choice changes, the sound
// event (FunOnPlayDropdownSound, "OnPlayDropdownSound") and then the change
// event (FunOnDropdownValueChange, none by default), each with [the
// dropdown's object, the new index as int32_t].
#include <string>

#include <brio/engine/ui/dropdown.h>
#include <brio/ui/view_template.h>

namespace brio {

template <class T>
class DropdownView : public ViewTemplate<T> {
 public:
  std::string FunOnPlayDropdownSound = "OnPlayDropdownSound";
  std::string FunOnDropdownValueChange;

 protected:
  void OnStart() override;
};

class ViewDropdown final : public DropdownView<engine::Dropdown> {};

class ViewDropdownPro final : public DropdownView<engine::RichDropdown> {
 public:
  std::string GetNamePrefix() override { return "Dropdown"; }
};

}  // namespace brio
