#pragma once
// Which UI parts a scene object carries, kept as the parts are created and
// destroyed, so that the pointer's walk over thousands of elements finds
// them with one lookup per object instead of a type test per component.
// Not for use outside engine/ui.
#include <vector>

namespace brio::engine {

class Canvas;
class CanvasGroup;
class Graphic;
class RectMask;
class RectTransform;
class SceneObject;

namespace detail {

struct UIParts {
  RectTransform* rect = nullptr;
  RectMask* mask = nullptr;
  CanvasGroup* group = nullptr;
  Canvas* canvas = nullptr;
  std::vector<Graphic*> graphics;  // attach order
};

// Null when the object carries no part.
const UIParts* PartsOf(const SceneObject& object);

// Called from the parts' creation and destruction hooks.
void AddPart(RectTransform& part);
void AddPart(RectMask& part);
void AddPart(CanvasGroup& part);
void AddPart(Canvas& part);
void AddPart(Graphic& part);
void RemovePart(const RectTransform& part);
void RemovePart(const RectMask& part);
void RemovePart(const CanvasGroup& part);
void RemovePart(const Canvas& part);
void RemovePart(const Graphic& part);

}  // namespace detail
}  // namespace brio::engine
