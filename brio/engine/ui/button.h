#pragma once
// Button: a selectable that raises onClick when it is clicked (pressed and
// released over it) while it is live and interactable.
#include <brio/engine/ui/pointer_event.h>
#include <brio/engine/ui/selectable.h>
#include <brio/engine/ui/ui_event.h>

namespace brio::engine {

class Button : public Selectable, public PointerClickReceiver {
 public:
  UIEvent<> onClick;

  // What a click does, also for code that presses the button itself.
  void Press();
  void OnPointerClick(const PointerEvent& event) override;
};

}  // namespace brio::engine
