#pragma once
// RectMask: clips its object's graphics and every graphic below it to its
// RectTransform's rectangle, for drawing and for pointer hits. Masks nest:
// what shows is the overlap of every enclosing mask. Elements that are told
// their clipping (clippable.h) register with the mask that encloses them.
#include <vector>

#include <brio/engine/component.h>

namespace brio::engine {

class Clippable;
class SceneObject;

// A mask on an object without a RectTransform clips nothing.
class RectMask : public Behaviour {
 public:
  // The live mask nearest to `object`: on it, or on the closest ancestor
  // that has one; null when none encloses it.
  static RectMask* Enclosing(const SceneObject& object);
  // A clippable is registered once; removing an unregistered one does nothing.
  void AddClippable(Clippable& clippable);
  void RemoveClippable(Clippable& clippable);

 protected:
  // Subclasses that override these call them.
  void OnCreate() override;
  void OnDestroying() override;
  void OnDisabled() override;
  void OnLateUpdate() override;

 private:
  std::vector<Clippable*> clippables_;
};

}  // namespace brio::engine
