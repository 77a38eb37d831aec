/*
 * Registers the event names of the toggle and toggle group views as settings, and relays a
 * toggle's value changes to its view's events.
 */
#include <brio/ui/view_toggle.h>

#include <brio/engine/reflect.h>
#include <brio/ui/detail/view_relay.h>

namespace brio {
namespace {

const auto reflectViewToggle = engine::Reflect<ViewToggle>("ViewToggle")
                                   .Base<ViewBase>()
                                   .Field("FunOnPlayToggleSound", &ViewToggle::FunOnPlayToggleSound)
                                   .Field("FunOnToggleValueChange", &ViewToggle::FunOnToggleValueChange);
const auto reflectViewToggleGroup = engine::Reflect<ViewToggleGroup>("ViewToggleGroup")
                                        .Base<ViewBase>()
                                        .Field("FunOnBtnClick", &ViewToggleGroup::FunOnBtnClick);

}  // namespace

// Both names go into one Relay call, the sound name ahead of the change name, so a single value
// change serves the two.
void ViewToggle::OnStart() {
  detail::Relay(*this, source(), &engine::Toggle::onValueChanged,
                {&ViewToggle::FunOnPlayToggleSound, &ViewToggle::FunOnToggleValueChange});
}

}  // namespace brio
