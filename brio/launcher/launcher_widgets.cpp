/*
 * Small helpers that put a value, a text or visibility on a launcher widget and skip a null one,
 * so a caller can pass on a missing component unchecked.
 */
#include <brio/launcher/detail/launcher_widgets.h>

#include <cmath>

#include <brio/engine/scene_object.h>

namespace brio::launcher {

// Rounds down and does not clamp: 0.999 gives "99%", 1.5 gives "150%".
std::string PercentText(float value) {
  return std::to_string(static_cast<int64_t>(std::floor(value * 100.0f))) + "%";
}

void ShowPercent(engine::Slider* slider, engine::RichText* label, float value) {
  if (slider != nullptr) slider->set_value(value);
  SetLabel(label, PercentText(value));
}

void SetLabel(engine::RichText* label, const std::string& text) {
  if (label != nullptr) label->text = text;
}

void SetShown(engine::Component* widget, bool shown) {
  if (widget != nullptr) widget->sceneObject().set_ownActive(shown);
}

float ValueOf(const engine::Slider* slider) { return slider != nullptr ? slider->value() : 0.0f; }

}  // namespace brio::launcher
