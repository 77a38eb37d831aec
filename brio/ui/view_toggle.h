#pragma once
// ViewToggle: raises, each time the toggle on its object changes, the sound
// event (FunOnPlayToggleSound, "OnPlayToggleSound") and then the change
// event (FunOnToggleValueChange, none by default), each with [the toggle's
// object, the new state as bool].
//
// ViewToggleGroup: a view over a toggle group; its FunOnBtnClick
// ("OnBtnClick") is a setting for the game code, nothing raises it.
#include <string>

#include <brio/engine/ui/toggle.h>
#include <brio/ui/view_template.h>

namespace brio {

class ViewToggle : public ViewTemplate<engine::Toggle> {
 public:
  std::string FunOnPlayToggleSound = "OnPlayToggleSound";
  std::string FunOnToggleValueChange;

 protected:
  void OnStart() override;
};

class ViewToggleGroup : public ViewTemplate<engine::ToggleGroup> {
 public:
  std::string FunOnBtnClick = "OnBtnClick";
};

}  // namespace brio
