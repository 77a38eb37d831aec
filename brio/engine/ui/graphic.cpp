/*
 * Ties graphics and masks to their scene object and answers what a renderer asks of a graphic.
 * Registration in the UI parts lasts from creation to destruction, even while a component is
 * disabled, so readers of the parts check isLive() themselves. The queries store no results: each
 * searches the object tree again when called.
 */
#include <brio/engine/ui/graphic.h>

#include <brio/engine/reflect.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/ui/detail/mask_clipping.h>
#include <brio/engine/ui/detail/ui_parts.h>
#include <brio/engine/ui/canvas.h>
#include <brio/engine/ui/canvas_group.h>
#include <brio/engine/ui/rect_mask.h>
#include <brio/engine/ui/rect_transform.h>

namespace brio::engine {
namespace {

const auto reflectGraphic = Reflect<Graphic>("Graphic")
                                .Base<Behaviour>()
                                .Field("color", &Graphic::color)
                                .Field("raycastTarget", &Graphic::raycastTarget);
const auto reflectRectMask = Reflect<RectMask>("RectMask").Base<Behaviour>();

}  // namespace

void RectMask::OnCreate() { detail::AddPart(*this); }
void RectMask::OnDestroying() { detail::RemovePart(*this); }
void Graphic::OnCreate() { detail::AddPart(*this); }
void Graphic::OnDestroying() { detail::RemovePart(*this); }

RectTransform* Graphic::rectTransform() const { return sceneObject().Find<RectTransform>(); }

Canvas* Graphic::canvas() const {
  for (SceneObject* at = &sceneObject(); at != nullptr; at = at->parent()) {
    // A canvas that isn't live is passed over, and the search goes on above it.
    if (Canvas* canvas = at->Find<Canvas>(); canvas != nullptr && canvas->isLive()) return canvas;
  }
  return nullptr;
}

Color Graphic::drawColor() const {
  Color drawn = color * tint_;
  // An alpha of 0.8 after the tint, under groups that give 0.5, is drawn at 0.4.
  drawn.a *= CanvasGroup::AlphaAt(sceneObject());
  return drawn;
}

std::optional<Rect> Graphic::ClipRect() const {
  Canvas* owner = canvas();
  if (owner == nullptr) return std::nullopt;
  return detail::MaskedRect(sceneObject(), *owner);
}

}  // namespace brio::engine
