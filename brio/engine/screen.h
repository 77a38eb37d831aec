#pragma once
// Screen: the size of the drawing surface in pixels, which the host sets
// (the player's window, a test). Screen-space canvases fill it, and pointer
// positions are pixels on it with (0, 0) at the lower-left corner.
#include <cstdint>

namespace brio::engine {

class Screen {
 public:
  static int32_t width();
  static int32_t height();
  // Sizes below one pixel are taken as one.
  static void set_size(int32_t width, int32_t height);
  // Counts size changes, so that what follows the size can tell it moved.
  static uint64_t version();
};

}  // namespace brio::engine
