#pragma once
// ViewportRect: a rectangle by its lower-left corner and size. A camera's
// viewport is one in fractions of its target (0..1); pixel rectangles use
// the same type in pixels.
namespace brio::engine {

struct ViewportRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 1.0f;
  float height = 1.0f;

  friend constexpr bool operator==(const ViewportRect&, const ViewportRect&) = default;
};

}  // namespace brio::engine
