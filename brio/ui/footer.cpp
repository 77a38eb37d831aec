/*
 * Keeps an index into a list of texts and brings the label and both buttons in line with it. The
 * setter, the option edits, directions and button clicks all go through Step, which clamps the
 * index and redraws; a step of 0 only does that.
 */
#include <brio/ui/footer.h>

#include <algorithm>

#include <brio/engine/reflect.h>
#include <brio/engine/time.h>

namespace brio {

struct FooterFields {
  static void Register() {
    engine::Reflect<Footer>("Footer")
        .Base<engine::Selectable>()
        .Field("title", &Footer::title)
        .Field("options", &Footer::options)
        .Field("TextTitle", &Footer::TextTitle)
        .Field("TextContent", &Footer::TextContent)
        .Field("ButtonLast", &Footer::ButtonLast)
        .Field("ButtonNext", &Footer::ButtonNext)
        .Field("value", &Footer::_value);
    engine::Reflect<FooterControl>("FooterControl")
        .Base<engine::Behaviour>()
        .Field("page", &FooterControl::page)
        .Field("mode", &FooterControl::mode);
  }
};

namespace {

// The comma expression runs the registration during static initialization.
const bool registered = (FooterFields::Register(), true);

}  // namespace

void Footer::Step(int32_t dir, bool invoke) {
  const auto count = static_cast<int32_t>(options.size());
  // The inner max keeps the upper bound from falling below 0 when the list is empty. With 3
  // options at index 2, a step of 1 gives 3 and is clamped back to 2.
  _value = std::clamp(_value + dir, 0, std::max(count - 1, 0));
  if (engine::RichText* content = TextContent.get()) {
    content->text = count > 0 ? options[static_cast<std::size_t>(_value)] : std::string();
  }
  const bool usable = IsInteractable();
  if (engine::Button* last = ButtonLast.get()) last->set_interactable(_value >= 1 && usable);
  if (engine::Button* next = ButtonNext.get()) next->set_interactable(_value < count - 1 && usable);
  if (invoke) onValueChanged.Invoke(_value);
}

void Footer::set_value(int32_t value) {
  // An out of range value ends at the nearest end: with 3 options at index 0, setting 9 steps by 9
  // and lands on 2.
  if (value != _value) Step(value - _value, false);
}

void Footer::AddOption(std::string text) {
  options.push_back(std::move(text));
  Step(0, false);
}

void Footer::RemoveOption(const std::string& text) {
  auto found = std::find(options.begin(), options.end(), text);
  // Only the first equal text goes. The index keeps its number, so it may now show the option that
  // followed.
  if (found != options.end()) options.erase(found);
  Step(0, false);
}

void Footer::RemoveAllOptions() {
  options.clear();
  Step(0, false);
}

void Footer::OnMove(engine::MoveDirection direction) {
  if (!isLive() || !IsInteractable()) {
    Selectable::OnMove(direction);
    return;
  }
  const double now = engine::Time::realtimeSinceStartupAsDouble();
  if (now - time < kRepeatSeconds) return;
  time = now;
  if (direction == engine::MoveDirection::Right) Step(1, true);
  if (direction == engine::MoveDirection::Left) Step(-1, true);
}

void FooterControl::OnPointerClick(const engine::PointerEvent&) {
  // The values of Mode are the step distances themselves, -1 and 1, so they can't be renumbered
  // freely.
  if (Footer* footer = page.get()) footer->Step(static_cast<int32_t>(mode), true);
}

}  // namespace brio
