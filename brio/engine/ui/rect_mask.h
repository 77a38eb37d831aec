#pragma once
// RectMask: clips its object's graphics and every graphic below it to its
// RectTransform's rectangle, for drawing and for pointer hits. Masks nest:
// what shows is the overlap of every enclosing mask.
#include <brio/engine/component.h>

namespace brio::engine {

// A mask on an object without a RectTransform clips nothing.
class RectMask : public Behaviour {
 protected:
  // Subclasses that override these call them.
  void OnCreate() override;
  void OnDestroying() override;
};

}  // namespace brio::engine
