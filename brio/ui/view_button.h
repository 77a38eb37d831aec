#pragma once
// ViewButton: raises, on each click of the button on its object, the sound
// event (FunOnPlayButtonSound, "OnPlayButtonSound") and then the click event
// (FunOnBtnClick, none by default), each with [the button's object]. An
// empty name raises nothing.
//
// ViewListItemButton: the same for a button inside a list item, with the
// click event "OnButtonClickItem" by default; it can stop and resume
// listening (DisableEvent, EnableEvent).
#include <cstdint>
#include <string>

#include <brio/engine/ui/button.h>
#include <brio/ui/view_template.h>

namespace brio {

class ViewButton : public ViewTemplate<engine::Button> {
 public:
  std::string FunOnPlayButtonSound = "OnPlayButtonSound";
  std::string FunOnBtnClick;

 protected:
  void OnStart() override;
  int64_t Listen();
};

class ViewListItemButton : public ViewButton {
 public:
  ViewListItemButton() { FunOnBtnClick = "OnButtonClickItem"; }

  void EnableEvent();
  void DisableEvent();

 protected:
  void OnStart() override { EnableEvent(); }

 private:
  int64_t listener_ = 0;
};

}  // namespace brio
