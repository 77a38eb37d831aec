#pragma once
// Small steps the launcher's windows share on their widgets; each accepts a
// widget the template lacks (null) and then does nothing.
#include <string>

#include <brio/engine/component.h>
#include <brio/engine/ui/slider.h>
#include <brio/engine/ui/text.h>

namespace brio::launcher {

// "{0}%" of floor(value × 100): 0.999 reads "99%", 1 reads "100%".
std::string PercentText(float value);
// The slider at `value`, then the label reading PercentText(value).
void ShowPercent(engine::Slider* slider, engine::RichText* label, float value);
void SetLabel(engine::RichText* label, const std::string& text);
// Activates or deactivates the widget's object.
void SetShown(engine::Component* widget, bool shown);
// The slider's value, 0 without one.
float ValueOf(const engine::Slider* slider);

}  // namespace brio::launcher
