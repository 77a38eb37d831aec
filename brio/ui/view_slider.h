#pragma once
// ViewSlider: raises, each time the slider's value changes, the change event
// (FunOnSliderValueChange, none by default) with [the slider's object, the
// new value as float].
#include <string>

#include <brio/engine/ui/slider.h>
#include <brio/ui/view_template.h>

namespace brio {

class ViewSlider : public ViewTemplate<engine::Slider> {
 public:
  std::string FunOnSliderValueChange;

 protected:
  void OnStart() override;
};

}  // namespace brio
