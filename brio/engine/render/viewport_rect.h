#pragma once
// ViewportRect: a rectangle by its lower-left corner and size. A camera's
// viewport is one in fractions of its target (0..1); pixel rectangles use
// the same type in pixels. Templates write it as [x, y, width, height].
#include <brio/engine/math_codec.h>

namespace brio::engine {

struct ViewportRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 1.0f;
  float height = 1.0f;

  friend constexpr bool operator==(const ViewportRect&, const ViewportRect&) = default;
};

template <>
struct Codec<ViewportRect> {
  static DataNode Write(ViewportRect& r, WriteContext&) { return detail::WriteFloats<4>({r.x, r.y, r.width, r.height}); }
  static void Read(const DataNode& node, ViewportRect& r, ReadContext& context) {
    auto f = detail::ReadFloats<4>(node, context);
    r = {f[0], f[1], f[2], f[3]};
  }
};

}  // namespace brio::engine
