#pragma once
// What the pointer routing tells UI components, and the receivers they
// implement to hear it. A component (a Behaviour) that derives from a
// receiver gets that kind of event while it is live; see pointer_router.h
// for which object receives which event.
#include <cstdint>
#include <string_view>

#include <brio/engine/render/camera.h>
#include <brio/engine/math/vector2.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/weak.h>

namespace brio::engine {

enum class MoveDirection : int32_t { Left = 0, Up = 1, Right = 2, Down = 3 };

// Keys that the UI reads: the back key (escape on a keyboard) and the
// editing keys of text fields.
enum class Key : int32_t { Back = 0, Return = 1, Backspace = 2 };

struct PointerEvent {
  // A finger id (0 and up) for touches, Input::kMouse for the mouse.
  int32_t pointerId = 0;
  // Screen pixels, (0, 0) at the lower-left corner.
  Vector2 position;
  // The movement since the pointer's previous event.
  Vector2 delta;
  Vector2 pressPosition;
  // The camera of the canvas that was hit when the pointer went down; null
  // for an overlay canvas. Use it to turn position into a rectangle's plane.
  Weak<Camera> pressCamera;
  // The element under the pointer now (null over nothing).
  Weak<SceneObject> hovered;
  bool dragging = false;
};

class PointerDownReceiver {
 public:
  virtual ~PointerDownReceiver() = default;
  virtual void OnPointerDown(const PointerEvent& event) = 0;
};

class PointerUpReceiver {
 public:
  virtual ~PointerUpReceiver() = default;
  virtual void OnPointerUp(const PointerEvent& event) = 0;
};

class PointerClickReceiver {
 public:
  virtual ~PointerClickReceiver() = default;
  virtual void OnPointerClick(const PointerEvent& event) = 0;
};

class DragReceiver {
 public:
  virtual ~DragReceiver() = default;
  virtual void OnDragBegin(const PointerEvent& event) = 0;
  virtual void OnDrag(const PointerEvent& event) = 0;
  virtual void OnDragEnd(const PointerEvent& event) = 0;
};

// A keyboard or gamepad direction, sent to the selected object.
class MoveReceiver {
 public:
  virtual ~MoveReceiver() = default;
  virtual void OnMove(MoveDirection direction) = 0;
};

class SelectReceiver {
 public:
  virtual ~SelectReceiver() = default;
  virtual void OnSelect() = 0;
  virtual void OnDeselect() = 0;
};

// Typed text and editing keys, sent to the selected object.
class TextInputReceiver {
 public:
  virtual ~TextInputReceiver() = default;
  virtual void OnTextInput(std::string_view text) = 0;
  virtual void OnKey(Key key) = 0;
};

}  // namespace brio::engine
