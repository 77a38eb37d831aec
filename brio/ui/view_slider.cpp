/*
 * Registers the slider view's event name as a setting and, when the view starts, relays the
 * slider's value changes to the event of that name.
 */
#include <brio/ui/view_slider.h>

#include <brio/engine/reflect.h>
#include <brio/ui/detail/view_relay.h>

namespace brio {
namespace {

const auto reflectViewSlider = engine::Reflect<ViewSlider>("ViewSlider")
                                   .Base<ViewBase>()
                                   .Field("FunOnSliderValueChange", &ViewSlider::FunOnSliderValueChange);

}  // namespace

void ViewSlider::OnStart() {
  detail::Relay(*this, source(), &engine::Slider::onValueChanged, {&ViewSlider::FunOnSliderValueChange});
}

}  // namespace brio
