#pragma once
// How widget views turn an engine UI event into their named view events.
#include <any>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include <brio/engine/log.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/ui/ui_event.h>
#include <brio/engine/weak.h>

namespace brio::detail {

// Subscribes to `event` of the view's component: each time it fires, the
// view raises the events named by `names` (fields of the view), in order,
// with the values [the view's scene object, the event's arguments...].
// Returns the listener's id, or 0 when the view has no such component.
template <class View, class Owner, class Holder, class Source, class... Args>
int64_t Relay(View& view, Holder* source, engine::UIEvent<Args...> Source::*event,
              std::initializer_list<std::string Owner::*> names) {
  static_assert(std::is_base_of_v<Owner, View> && std::is_base_of_v<Source, Holder>);
  if (source == nullptr) {
    engine::EngineLog::Write(engine::LogType::Warning,
                             "The view " + view.GetViewName() + " on " + view.name() + " finds no component to listen to");
    return 0;
  }
  std::vector<std::string Owner::*> raised(names);
  engine::Weak<View> self(&view);
  return (source->*event).AddListener([self, raised](Args... args) {
    for (std::string Owner::*name : raised) {
      View* live = self.get();
      if (live == nullptr) return;
      live->OnEvent(live->*name, {std::any(&live->sceneObject()), std::any(args)...});
    }
  });
}

}  // namespace brio::detail
