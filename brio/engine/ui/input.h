#pragma once
// Input: the pointer, key and text input of the application. The host (the
// player's window) or a test or script injects it; each injected event is
// queued and delivered, in the order it came, in the input step at the start
// of the next frame (engine/frame_loop.h), so every handler runs on the main
// thread inside a frame. Pointer events go to the UI through PointerRouter.
//
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include <brio/engine/math/vector2.h>
#include <brio/engine/ui/pointer_event.h>

namespace brio::engine {

class Input {
 public:
  // The pointer id of the mouse; touches use their finger ids, 0 and up.
  static constexpr int32_t kMouse = -1;

  static void PointerDown(int32_t pointerId, Vector2 position);
  static void PointerMove(int32_t pointerId, Vector2 position);
  static void PointerUp(int32_t pointerId, Vector2 position);
  // A press and a release at one spot, delivered in one frame.
  static void Tap(int32_t pointerId, Vector2 position);
  static void Move(MoveDirection direction);
  static void KeyDown(Key key);
  static void KeyUp(Key key);
  // Typed text (UTF-8) for the selected text field.
  static void Type(std::string text);

  // The fingers that are down, in the order they went down.
  static const std::vector<int32_t>& touches();
  static bool GetKey(Key key);
  // Whether the key went down (came up) in the current frame.
  static bool GetKeyDown(Key key);
  static bool GetKeyUp(Key key);

  // The frame loop's input step: delivers everything queued since.
  static void Deliver();
  // Drops queued input, pointer and key state and the selection (Engine::Reset).
  static void Reset();
};

}  // namespace brio::engine
