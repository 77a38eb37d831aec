/*
 * Bind sets up the state for one play, and OnLateUpdate then follows changes of parent and canvas
 * order. Clip rectangles arrive through SetClipRect, called by the mask the adapter is registered
 * with, and are passed on to the instance. The adapter stays on the holder between plays, so Bind
 * also has to undo what an earlier play left behind.
 */
#include <brio/effects/ui_effect_adapter.h>

#include <limits>

#include <brio/effects/sys_ui_effect.h>
#include <brio/effects/ui_effect_instance.h>
#include <brio/engine/reflect.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/ui/rect_transform.h>

namespace brio {
namespace {

const auto reflectUIEffectAdapter = engine::Reflect<UIEffectAdapter>("UIEffectAdapter").Base<engine::Behaviour>();

// The nearest canvas above `object` (inactive ones included).
engine::Canvas* CanvasAbove(engine::SceneObject& object) {
  for (engine::SceneObject* at = &object; at != nullptr; at = at->parent()) {
    if (auto* canvas = at->Find<engine::Canvas>()) return canvas;
  }
  return nullptr;
}

}  // namespace

// The raw pointer is handed out only while the weak reference to its service holds, so callers
// have to test for null.
UIEffectInstance* UIEffectAdapter::instance() const { return service_ ? instance_ : nullptr; }

void UIEffectAdapter::Bind(UIEffectInstance* bound, int32_t offset, bool clipped) {
  instance_ = bound;
  service_ = bound != nullptr ? bound->owner() : nullptr;
  order_ = offset;
  clip_ = clipped;
  // Remembered here so that the next late update does not take the play's own parent for a change.
  parent_ = sceneObject().parent();
  // A holder clipped in an earlier play and now played unclipped leaves its
  // mask and shows whole again, rather than being cut by a mask it no
  // longer asked for.
  if (!clip_ && parentMask_) {
    parentMask_->RemoveClippable(*this);
    parentMask_.reset();
    SetClipRect({}, false);
  }
  engine::Canvas* found = CanvasAbove(sceneObject());
  canvas_ = found;
  if (found == nullptr || instance() == nullptr) return;
  // The order the canvas really draws at (a nested canvas without its own
  // sorting draws at its parent's).
  sortingOrder_ = found->renderOrder();
  // A canvas order of 10 with an offset of 2 puts the renderers at 12.
  instance()->SetSortingOrder(sortingOrder_ + order_);
  UpdateClipParent();
}

engine::RectTransform* UIEffectAdapter::rectTransform() {
  engine::SceneObject* parent = sceneObject().parent();
  return parent != nullptr ? parent->Find<engine::RectTransform>() : nullptr;
}

void UIEffectAdapter::UpdateClipParent() {
  if (!clip_) return;
  // An adapter that is not live looks up no mask, so the lines below drop its registration.
  engine::RectMask* mask = isLive() ? engine::RectMask::Enclosing(sceneObject()) : nullptr;
  engine::RectMask* registered = parentMask_.get();
  // The old mask is left before the new one is joined, so the adapter does not stay registered
  // with both after a move.
  if (registered != nullptr && (registered != mask || !mask->isLive())) registered->RemoveClippable(*this);
  if (mask != nullptr && mask->isLive()) mask->AddClippable(*this);
  parentMask_ = mask;
}

void UIEffectAdapter::SetClipRect(const engine::Rect& clipRect, bool validRect) {
  UIEffectInstance* effect = instance();
  if (effect == nullptr) return;
  if (!validRect) {
    constexpr float kFar = std::numeric_limits<float>::max();
    // The largest finite floats stand for the whole plane, so the rectangle cuts nothing.
    effect->SetClipRect({-kFar, -kFar, kFar, kFar});
    return;
  }
  engine::Canvas* owner = canvas();
  if (owner == nullptr) return;
  // The mask's rectangle is in the canvas's local space, so its minimum and maximum corners are
  // converted to world space.
  const engine::Vector3 low = owner->transform().PointToWorld({clipRect.x, clipRect.y, 0.0f});
  const engine::Vector3 high = owner->transform().PointToWorld({clipRect.max().x, clipRect.max().y, 0.0f});
  effect->SetClipRect({low.x, low.y, high.x, high.y});
}

void UIEffectAdapter::OnLateUpdate() {
  engine::SceneObject* parent = sceneObject().parent();
  if (parent != parent_.get()) {
    parent_ = parent;
    if (parent != nullptr && parent->Find<engine::RectTransform>() != nullptr) UpdateClipParent();
  }
  engine::Canvas* owner = canvas();
  if (owner == nullptr || instance() == nullptr) return;
  // Compared with the last applied order, so the renderers are written only when the canvas order
  // has changed.
  if (int32_t now = owner->renderOrder(); now != sortingOrder_) {
    sortingOrder_ = now;
    instance()->SetSortingOrder(now + order_);
  }
}

void UIEffectAdapter::OnDestroying() {
  // The mask was given a reference to this adapter, which must not outlive it.
  if (engine::RectMask* registered = parentMask_.get()) registered->RemoveClippable(*this);
  parentMask_.reset();
}

}  // namespace brio
