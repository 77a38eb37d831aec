/*
 * Connects drag, press, joystick and footer components to the named events of their views. Each
 * view passes its component's event and the member holding the event name to detail::Relay, which
 * returns a listener id. The views that can stop listening keep these ids, and DisableEvent uses
 * them to remove exactly those listeners.
 */
#include <brio/ui/view_pointer_input.h>

#include <brio/engine/reflect.h>
#include <brio/ui/detail/view_relay.h>

namespace brio {
namespace {

const auto reflectViewDrag = engine::Reflect<ViewDrag>("ViewDrag")
                                 .Base<ViewBase>()
                                 .Field("FunOnDragBegin", &ViewDrag::FunOnDragBegin)
                                 .Field("FunOnDrag", &ViewDrag::FunOnDrag)
                                 .Field("FunOnDragEnd", &ViewDrag::FunOnDragEnd);
const auto reflectViewPointClick = engine::Reflect<ViewPointClick>("ViewPointClick")
                                       .Base<ViewBase>()
                                       .Field("FunOnDown", &ViewPointClick::FunOnDown)
                                       .Field("FunOnUp", &ViewPointClick::FunOnUp);
const auto reflectViewJoystick = engine::Reflect<ViewJoystick>("ViewJoystick")
                                     .Base<ViewBase>()
                                     .Field("FunOnJoystickBegin", &ViewJoystick::FunOnJoystickBegin)
                                     .Field("FunOnJoystickMove", &ViewJoystick::FunOnJoystickMove)
                                     .Field("FunOnJoystickEnd", &ViewJoystick::FunOnJoystickEnd);
const auto reflectViewFooter = engine::Reflect<ViewFooter>("ViewFooter")
                                   .Base<ViewBase>()
                                   .Field("FunOnFooterValueChange", &ViewFooter::FunOnFooterValueChange);

// Drops a listener that Relay added (id 0: none) and forgets its id.
template <class Source, class... Args>
void Unlisten(Source* source, engine::UIEvent<Args...> Source::*event, int64_t& id) {
  // The id is reset even when the component is gone, so a second call does nothing and a later
  // EnableEvent starts afresh.
  if (source != nullptr && id != 0) (source->*event).RemoveListener(id);
  id = 0;
}

}  // namespace

// The listener ids are not kept, so this view has no way to remove them, and running this twice
// would add a second set.
void ViewDrag::OnStart() {
  Drag* drag = source();
  detail::Relay(*this, drag, &Drag::onBeginDrag, {&ViewDrag::FunOnDragBegin});
  detail::Relay(*this, drag, &Drag::onDrag, {&ViewDrag::FunOnDrag});
  detail::Relay(*this, drag, &Drag::onEndDrag, {&ViewDrag::FunOnDragEnd});
}

// Disabling first keeps one listener per event: calling this again, for example after OnStart
// already did, replaces the pair instead of raising every event twice.
void ViewPointClick::EnableEvent() {
  DisableEvent();
  down_ = detail::Relay(*this, source(), &PointClick::onDown, {&ViewPointClick::FunOnDown});
  up_ = detail::Relay(*this, source(), &PointClick::onUp, {&ViewPointClick::FunOnUp});
}

void ViewPointClick::DisableEvent() {
  Unlisten(source(), &PointClick::onDown, down_);
  Unlisten(source(), &PointClick::onUp, up_);
}

// Begin, move and end are replaced together, so repeated calls do not stack listeners.
void ViewJoystick::EnableEvent() {
  DisableEvent();
  begin_ = detail::Relay(*this, source(), &Joystick::onBegin, {&ViewJoystick::FunOnJoystickBegin});
  move_ = detail::Relay(*this, source(), &Joystick::onMove, {&ViewJoystick::FunOnJoystickMove});
  end_ = detail::Relay(*this, source(), &Joystick::onEnd, {&ViewJoystick::FunOnJoystickEnd});
}

// Each id belongs to the event it was obtained from and must be removed from that same event.
void ViewJoystick::DisableEvent() {
  Unlisten(source(), &Joystick::onBegin, begin_);
  Unlisten(source(), &Joystick::onMove, move_);
  Unlisten(source(), &Joystick::onEnd, end_);
}

// May be called repeatedly; the old listener is dropped before change_ is overwritten, since its
// id would otherwise be lost.
void ViewFooter::EnableEvent() {
  DisableEvent();
  change_ = detail::Relay(*this, source(), &Footer::onValueChanged, {&ViewFooter::FunOnFooterValueChange});
}

void ViewFooter::DisableEvent() { Unlisten(source(), &Footer::onValueChanged, change_); }

}  // namespace brio
