#pragma once
// ViewBase: the base of every view, the components that connect a UI
// hierarchy to code. A view raises named view events: OnEvent looks for a
// method of that name among the registered methods of the view's own class
// (engine/reflect.h; a class must not register two methods of one name) and
// calls it with the event's values; without one, the event bubbles to the
// nearest view above (`upper`), and an event that no view handles is
// dropped. A handler that fails (or whose parameters do not fit the values)
// is written to the engine log as an exception; the event stops there.
//
// Handlers take the values as their parameters: the widget's scene object
// as `engine::SceneObject*`, then a bool, int32_t, float, std::string or
// engine::Vector2 as the widget table says. A concrete view registers them:
//   Reflect<WinShop>("WinShop").Base<ViewWindow>().Method("OnClickBuy", &WinShop::OnClickBuy);
//
// The values are handed over as an rvalue but never moved from: a caller
// that raises events every frame may keep one list and refill it.
//
// Names: GetViewName() names the kind of view, GetNamePrefix() the prefix
// of generated binding members for it (by default the view name).
#include <any>
#include <cstdint>
#include <string>
#include <vector>

#include <brio/engine/component.h>
#include <brio/engine/weak.h>

namespace brio {

class ViewBase : public engine::Behaviour {
 public:
  // The member lookup mask of event handlers: instance members, public and not.
  static constexpr int32_t InstanceBindFlags = 52;

  // A free text for the template author; the core never reads it.
  std::string ValueDefine;

  virtual std::string GetViewName() { return ""; }
  virtual std::string GetNamePrefix() { return GetViewName(); }
  virtual void OnEvent(const std::string& functionName, std::vector<std::any>&& values);

 protected:
  // The nearest view on the parent object or above it (never this one); null at the top.
  ViewBase* upper();

  // The cached view above (a ViewBase; held as a Behaviour, since a class
  // cannot hold a link to itself before it is complete).
  engine::Weak<engine::Behaviour> _upper;
};

}  // namespace brio
