// RectMask's side of the clippable elements, and the masked rectangle that
// graphics and clippables share.
#include <algorithm>

#include <brio/engine/scene_object.h>
#include <brio/engine/ui/canvas.h>
#include <brio/engine/ui/clippable.h>
#include <brio/engine/ui/detail/mask_clipping.h>
#include <brio/engine/ui/rect_mask.h>
#include <brio/engine/ui/rect_transform.h>

namespace brio::engine {

// Walks from the object up to the root and narrows the clip at each live mask, all measured in the
// canvas's local space. No value means that no mask applies, which callers must keep apart from a
// rectangle without area.
std::optional<Rect> detail::MaskedRect(const SceneObject& object, const Canvas& canvas) {
  std::optional<Rect> clip;
  for (const SceneObject* at = &object; at != nullptr; at = at->parent()) {
    const RectMask* mask = at->Find<RectMask>();
    if (mask == nullptr || !mask->isLive()) continue;
    const RectTransform* rect = at->Find<RectTransform>();
    if (rect == nullptr) continue;
    Rect bounds = rect->BoundsIn(canvas.transform());
    // The first mask found sets the rectangle and outer ones only cut it down: x from 0 to 100
    // under x from 60 to 200 leaves 60 to 100.
    clip = clip ? Rect::Intersect(*clip, bounds) : bounds;
  }
  return clip;
}

RectMask* RectMask::Enclosing(const SceneObject& object) {
  for (const SceneObject* at = &object; at != nullptr; at = at->parent()) {
    if (RectMask* mask = at->Find<RectMask>(); mask != nullptr && mask->isLive()) return mask;
  }
  return nullptr;
}

// The list holds plain pointers and owns nothing, so a clippable must be removed before it is
// destroyed.
void RectMask::AddClippable(Clippable& clippable) {
  if (std::find(clippables_.begin(), clippables_.end(), &clippable) == clippables_.end()) clippables_.push_back(&clippable);
}

void RectMask::RemoveClippable(Clippable& clippable) {
  clippables_.erase(std::remove(clippables_.begin(), clippables_.end(), &clippable), clippables_.end());
}

void RectMask::OnLateUpdate() {
  const Canvas* canvas = nullptr;
  for (SceneObject* at = &sceneObject(); at != nullptr && canvas == nullptr; at = at->parent()) {
    if (Canvas* found = at->Find<Canvas>(); found != nullptr && found->isLive()) canvas = found;
  }
  // Without a live canvas above there is no space to measure in, so the clippables are told that
  // clipping is off.
  std::optional<Rect> visible = canvas != nullptr ? detail::MaskedRect(sceneObject(), *canvas) : std::nullopt;
  for (Clippable* clippable : clippables_) clippable->SetClipRect(visible.value_or(Rect{}), visible.has_value());
}

void RectMask::OnDisabled() {
  // Emptied before the calls, so a clippable that registers or removes itself from
  // RecalculateClipping changes clippables_ and not the vector being walked.
  std::vector<Clippable*> released;
  released.swap(clippables_);
  for (Clippable* clippable : released) {
    clippable->SetClipRect(Rect{}, false);
    clippable->RecalculateClipping();
  }
}

}  // namespace brio::engine
