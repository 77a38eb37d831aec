/*
 * Maps each scene object to the UI components on it, as plain pointers that it does not own.
 * AddPart creates an object's entry on first use, RemovePart drops it with the last part, and
 * PartsOf only looks. A part must be removed while it and its scene object still exist, because
 * removal asks the part for its object.
 */
#include <brio/engine/ui/detail/ui_parts.h>

#include <algorithm>
#include <unordered_map>

#include <brio/engine/scene_object.h>
#include <brio/engine/ui/canvas.h>
#include <brio/engine/ui/canvas_group.h>
#include <brio/engine/ui/graphic.h>
#include <brio/engine/ui/rect_mask.h>
#include <brio/engine/ui/rect_transform.h>

namespace brio::engine::detail {
namespace {

std::unordered_map<const SceneObject*, UIParts>& Registry() {
  // Built on first call, so it is ready even for callers that run during static initialisation.
  static std::unordered_map<const SceneObject*, UIParts> registry;
  return registry;
}

UIParts& Slot(const Component& part) { return Registry()[&part.sceneObject()]; }

using Entry = std::unordered_map<const SceneObject*, UIParts>::iterator;

// The iterator may be invalid afterwards, so this has to be a caller's last use of it.
void EraseIfEmpty(Entry entry) {
  const UIParts& parts = entry->second;
  if (!parts.rect && !parts.mask && !parts.group && !parts.canvas && parts.graphics.empty()) Registry().erase(entry);
}

template <class Part>
void Clear(const Part& part, Part* UIParts::*member) {
  auto found = Registry().find(&part.sceneObject());
  if (found == Registry().end()) return;
  // Adding a second part of the same kind replaces the first; this test keeps the late removal of
  // the first from clearing the second.
  if (found->second.*member == &part) found->second.*member = nullptr;
  EraseIfEmpty(found);
}

}  // namespace

// The pointer survives additions for other objects, since rehashing does not move map elements,
// but dies when this object's entry is erased.
const UIParts* PartsOf(const SceneObject& object) {
  auto found = Registry().find(&object);
  return found != Registry().end() ? &found->second : nullptr;
}

void AddPart(RectTransform& part) { Slot(part).rect = &part; }
void AddPart(RectMask& part) { Slot(part).mask = &part; }
void AddPart(CanvasGroup& part) { Slot(part).group = &part; }
void AddPart(Canvas& part) { Slot(part).canvas = &part; }
void AddPart(Graphic& part) { Slot(part).graphics.push_back(&part); }

void RemovePart(const RectTransform& part) { Clear(part, &UIParts::rect); }
void RemovePart(const RectMask& part) { Clear(part, &UIParts::mask); }
void RemovePart(const CanvasGroup& part) { Clear(part, &UIParts::group); }
void RemovePart(const Canvas& part) { Clear(part, &UIParts::canvas); }
void RemovePart(const Graphic& part) {
  auto found = Registry().find(&part.sceneObject());
  if (found == Registry().end()) return;
  std::erase(found->second.graphics, &part);
  EraseIfEmpty(found);
}

}  // namespace brio::engine::detail
