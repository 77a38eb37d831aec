#pragma once
// CanvasGroup: settings shared by a UI object and everything below it: an
// alpha that multiplies the colours drawn, whether its selectables take
// input, and whether its elements catch pointer hits. Groups nest (alphas
// multiply, flags combine with "and") up to a group that ignores its parents.
#include <brio/engine/component.h>

namespace brio::engine {

class SceneObject;

class CanvasGroup : public Behaviour {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // The combined settings of the live groups on `object` and above it.
  static float AlphaAt(const SceneObject& object);
  static bool InteractableAt(const SceneObject& object);
  static bool BlocksHitsAt(const SceneObject& object);

 protected:
  // Subclasses that override these call them.
  void OnCreate() override;
  void OnDestroying() override;
};

}  // namespace brio::engine
