#pragma once
// Rect: an axis-aligned rectangle on the ground plane, by its lower corner
// (x, y) and its size. The collision code maps world X to x and world Z to y.
// Templates write it as [x, y, width, height].
#include <brio/engine/math/vector2.h>
#include <brio/engine/math_codec.h>

namespace brio {

struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  static Rect MinMax(engine::Vector2 min, engine::Vector2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  engine::Vector2 size() const { return {width, height}; }

  // Strict: rectangles that only share an edge or a corner do not overlap.
  bool Overlaps(const Rect& other) const {
    return other.xMax() > xMin() && other.xMin() < xMax() && other.yMax() > yMin() && other.yMin() < yMax();
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace brio

template <>
struct brio::engine::Codec<brio::Rect> {
  static DataNode Write(brio::Rect& r, WriteContext&) { return detail::WriteFloats<4>({r.x, r.y, r.width, r.height}); }
  static void Read(const DataNode& node, brio::Rect& r, ReadContext& context) {
    auto f = detail::ReadFloats<4>(node, context);
    r = {f[0], f[1], f[2], f[3]};
  }
};
