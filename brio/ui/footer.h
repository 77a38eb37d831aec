#pragma once
// Footer: a page selector that steps through a list of option texts, with
// a step button on either side (FooterControl on each).
//
// Step(dir, invoke) moves the index by `dir`, kept within the options (0
// with none), shows the option in TextContent, lets ButtonLast work only
// when there is an option before and ButtonNext only when there is one
// after (and only while the footer itself is interactable), and with
// `invoke` raises onValueChanged with the index, also when it did not
// change (a step past either end stays there and says so). Setting `value`
// and changing the options step without the event.
//
// While the footer is the selection, a keyboard or gamepad direction steps
// it: right steps on, left back, at most one step per 0.2 seconds of real
// time; up and down do nothing. A footer that is not live or not
// interactable passes directions on as any selectable does.
//
// The footer shows its option from its first frame on. TextTitle is for
// the window to fill (with `title`, say); the footer does not write it.
// Every text and button reference may be absent.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <brio/engine/component.h>
#include <brio/engine/ui/button.h>
#include <brio/engine/ui/pointer_event.h>
#include <brio/engine/ui/selectable.h>
#include <brio/engine/ui/text.h>
#include <brio/engine/ui/ui_event.h>
#include <brio/engine/weak.h>

namespace brio {

class Footer : public engine::Selectable {
 public:
  // Real seconds that must pass between two steps by direction.
  static constexpr double kRepeatSeconds = 0.2;

  engine::UIEvent<int32_t> onValueChanged;
  std::string title;
  std::vector<std::string> options;
  engine::Weak<engine::RichText> TextTitle;
  engine::Weak<engine::RichText> TextContent;
  engine::Weak<engine::Button> ButtonLast;
  engine::Weak<engine::Button> ButtonNext;

  int32_t value() const { return _value; }
  void set_value(int32_t value);
  void AddOption(std::string text);
  void RemoveOption(const std::string& text);
  void RemoveAllOptions();
  void Step(int32_t dir, bool invoke);

  void OnMove(engine::MoveDirection direction) override;

 protected:
  // Shows the current option from the start.
  void OnStart() override { Step(0, false); }

 private:
  friend struct FooterFields;
  int32_t _value = 0;
  // The real time of the last step by direction; long ago at first.
  double time = -std::numeric_limits<double>::infinity();
};

// FooterControl: on a step button of a footer; a click steps `page` one
// option back (Last) or on (Next) and raises its event.
class FooterControl : public engine::Behaviour, public engine::PointerClickReceiver {
 public:
  enum class Mode : int32_t { Last = -1, Next = 1 };

  engine::Weak<Footer> page;
  Mode mode = Mode::Last;

  void OnPointerClick(const engine::PointerEvent& event) override;
};

}  // namespace brio
