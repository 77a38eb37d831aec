#pragma once
// Rect: an axis-aligned rectangle by its lower-left corner and its size.
// The UI lays out rectangles on the screen plane with it, and the 2D
// collision code on the ground plane (world X as x, world Z as y).
// Templates write it as [x, y, width, height] (brio/engine/math_codec.h).
#include <algorithm>

#include <brio/engine/math/vector2.h>

namespace brio::engine {

struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  static Rect MinMax(Vector2 min, Vector2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges included.
  bool Contains(Vector2 point) const {
    return point.x >= x && point.x <= x + width && point.y >= y && point.y <= y + height;
  }
  // Strict: rectangles that only share an edge or a corner do not overlap.
  bool Overlaps(const Rect& other) const {
    return other.xMax() > xMin() && other.xMin() < xMax() && other.yMax() > yMin() && other.yMin() < yMax();
  }
  // The overlap of two rectangles; zero-sized at the nearer corner when they do not meet.
  static Rect Intersect(const Rect& a, const Rect& b) {
    Vector2 low{std::max(a.x, b.x), std::max(a.y, b.y)};
    Vector2 high{std::min(a.max().x, b.max().x), std::min(a.max().y, b.max().y)};
    return MinMax(low, {std::max(low.x, high.x), std::max(low.y, high.y)});
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace brio::engine
