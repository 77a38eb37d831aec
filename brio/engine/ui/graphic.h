#pragma once
// Graphic: the base of every UI element that draws (images, raw images,
// labels) and of what the pointer can hit. It draws the rectangle of the
// RectTransform on its object, inside the nearest canvas.
//
// What a renderer reads: drawColor() (the colour times the tint that a
// selectable's visual state sets, its alpha times the canvas groups'),
// canvas() for the sorting, ClipRect() for the masks, and the subclass's
// picture or text. A disabled graphic neither draws nor catches hits; the
// pointer's hit testing is PointerRouter's.
#include <optional>

#include <brio/engine/render/camera.h>
#include <brio/engine/component.h>
#include <brio/engine/math.h>
#include <brio/engine/math/rect.h>

namespace brio::engine {

class Canvas;
class RectTransform;

class Graphic : public Behaviour {
 public:
  Color color = Color::white();
  // Whether the pointer can hit this element.
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  // The nearest live canvas on this object or above it.
  Canvas* canvas() const;

  // Set by selectables for their visual states; white when untouched.
  Color tint() const { return tint_; }
  void set_tint(Color tint) { tint_ = tint; }
  Color drawColor() const;

  // The part of the canvas's plane that the enclosing masks leave visible,
  // in the canvas's local space; nullopt when no mask encloses it.
  std::optional<Rect> ClipRect() const;

 protected:
  // Subclasses that override these call them.
  void OnCreate() override;
  void OnDestroying() override;

 private:
  Color tint_ = Color::white();
};

}  // namespace brio::engine
