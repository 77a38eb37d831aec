/*
 * Connects a button's clicks to the view's named events; the list item variant also keeps the
 * listener's id so that it can detach again.
 */
#include <brio/ui/view_button.h>

#include <brio/engine/reflect.h>
#include <brio/ui/detail/view_relay.h>

namespace brio {
namespace {

const auto reflectViewButton = engine::Reflect<ViewButton>("ViewButton")
                                   .Base<ViewBase>()
                                   .Field("FunOnPlayButtonSound", &ViewButton::FunOnPlayButtonSound)
                                   .Field("FunOnBtnClick", &ViewButton::FunOnBtnClick);
const auto reflectViewListItemButton = engine::Reflect<ViewListItemButton>("ViewListItemButton").Base<ViewButton>();

}  // namespace

void ViewButton::OnStart() { Listen(); }

int64_t ViewButton::Listen() {
  return detail::Relay(*this, source(), &engine::Button::onClick,
                       {&ViewButton::FunOnPlayButtonSound, &ViewButton::FunOnBtnClick});
}

void ViewListItemButton::EnableEvent() {
  // Detaching first keeps a repeated call, such as OnStart after an earlier EnableEvent, from
  // leaving two listeners that raise each event twice.
  DisableEvent();
  listener_ = Listen();
}

void ViewListItemButton::DisableEvent() {
  // Zero means not listening. If the button is gone, only the id is cleared.
  if (listener_ == 0) return;
  if (engine::Button* button = source()) button->onClick.RemoveListener(listener_);
  listener_ = 0;
}

}  // namespace brio
