#pragma once
// PointerRouter: turns pointer input into UI events.
//
// Hit testing: of the live canvases under a live CanvasHitTest, the one that
// draws on top first (highest render order, then later in the hierarchy);
// within it, the topmost graphic (last in hierarchy order) that is a hit
// target, contains the point, is not clipped by a mask and is not under a
// canvas group that lets hits through. Nested canvases are hit tested as
// canvases of their own.
//
// Events, for the element hit (the "target") and the first live receiver on
// it or above it:
//   down    PointerDownReceiver; the nearest Selectable-like SelectReceiver
//           above the target becomes the selection (the old one hears
//           OnDeselect; a press on nothing clears it);
//   move    while down, once the pointer has travelled dragThreshold pixels
//           from where it went down, the DragReceiver above the press target
//           gets OnDragBegin, then OnDrag for that and every further move;
//           a drag that goes to another object than the one pressed
//           releases the press (OnPointerUp) and cancels the click;
//   up      OnPointerUp to the object that took the down, then OnPointerClick
//           when the click receiver above the target is the one above the
//           press target, then OnDragEnd when dragging;
//   direction, text and editing keys go to the receivers on the selected
//           object.
// Every receiver call is guarded: an exception is written to the engine log
// and routing goes on.
#include <cstdint>

#include <brio/engine/render/camera.h>
#include <brio/engine/math/vector2.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/ui/pointer_event.h>

namespace brio::engine {

class Graphic;

class PointerRouter {
 public:
  struct Hit {
    Graphic* graphic = nullptr;
    Camera* camera = nullptr;  // the hit canvas's event camera
    explicit operator bool() const { return graphic != nullptr; }
  };

  // The topmost element at a screen point.
  static Hit HitTest(Vector2 screenPoint);
  // Whether the pointer was over a UI element at its last event.
  static bool IsPointerOverUI(int32_t pointerId);

  static SceneObject* selected();
  static void set_selected(SceneObject* object);

  // Pixels a pressed pointer must travel before a drag begins (default 10).
  static float dragThreshold();
  static void set_dragThreshold(float pixels);

  // Called by Input's delivery.
  static void Down(int32_t pointerId, Vector2 position);
  static void MoveTo(int32_t pointerId, Vector2 position);
  static void Up(int32_t pointerId, Vector2 position);
  static void Direction(MoveDirection direction);
  static void Text(std::string_view text);
  static void EditKey(Key key);
  static void Reset();
};

}  // namespace brio::engine
