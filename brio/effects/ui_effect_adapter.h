#pragma once
// UIEffectAdapter: the component that fits a UI effect's holder into the
// user interface. Bound by every play, it finds the nearest canvas above the
// holder and sorts the effect's renderers at the canvas's order plus the
// play's offset (following the canvas when its order changes, checked each
// late update); with clipping, it registers as a clippable element with the
// rectangular mask that clips it and hands each rectangle the mask gives
// (in world space) to the instance, or the whole plane when the mask stops
// clipping. Outside any canvas the effect keeps its renderers' own sorting
// and is not clipped.
#include <cstdint>

#include <brio/engine/component.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/ui/canvas.h>
#include <brio/engine/ui/clippable.h>
#include <brio/engine/ui/rect_mask.h>
#include <brio/engine/weak.h>

namespace brio {

class UIEffectInstance;

class UIEffectAdapter : public engine::Behaviour, public engine::Clippable {
 public:
  void Bind(UIEffectInstance* instance, int32_t order, bool clip);

  UIEffectInstance* instance() const;
  engine::Canvas* canvas() const { return canvas_.get(); }
  int32_t order() const { return order_; }
  bool clip() const { return clip_; }
  // The canvas order last applied.
  int32_t sortingOrder() const { return sortingOrder_; }
  // The mask it is registered with; null for none.
  engine::RectMask* parentMask() const { return parentMask_.get(); }

  void RecalculateClipping() override { UpdateClipParent(); }
  void Cull(const engine::Rect&, bool) override {}
  void SetClipRect(const engine::Rect& clipRect, bool validRect) override;
  void SetClipSoftness(engine::Vector2) override {}
  engine::SceneObject& clippedObject() override { return sceneObject(); }
  // The holder's parent's rect transform, or null.
  engine::RectTransform* rectTransform() override;

 protected:
  void OnLateUpdate() override;
  void OnDestroying() override;

 private:
  void UpdateClipParent();

  UIEffectInstance* instance_ = nullptr;
  // The instance is valid memory while its service lives.
  engine::Weak<engine::Component> service_;
  engine::Weak<engine::Canvas> canvas_;
  engine::Weak<engine::RectMask> parentMask_;
  engine::Weak<engine::SceneObject> parent_;
  int32_t order_ = 0;
  bool clip_ = false;
  int32_t sortingOrder_ = 0;
};

}  // namespace brio
