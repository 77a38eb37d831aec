#pragma once
// ColliderOBB: an oriented box on the ground plane. `size` gives its local
// edge lengths along X and Z (y is unused); position, rotation and scale of
// the transform place its four corners.
//
// Corner order of `vertexs` (local points before the transform):
//   0 (-x/2, 0, +z/2)   1 (+x/2, 0, +z/2)
//   2 (-x/2, 0, -z/2)   3 (+x/2, 0, -z/2)
// so the outline runs 0 -> 1 -> 3 -> 2 -> 0.
#include <array>

#include <brio/collision/collider_2d.h>

namespace brio {

class ColliderOBB : public Collider2D {
 public:
  engine::Vector3 size() const { return _size; }
  // The bounds follow on the next pass.
  void set_size(engine::Vector3 size);

  engine::Rect boundry() const override { return boundryImpl; }
  ECollider2DShape GetShape() const override { return ECollider2DShape::OBB; }
  // Against a circle: the circle's centre in the box's frame, turned only by
  // the box's rotation about the vertical, closer to the box than the
  // radius (strict). Against a box: separating axes over both boxes'
  // forward and right axes and their corners; touching boxes intersect.
  bool IsIntersect(Collider2D& other) override;
  // In the X–Z plane: the ray's origin and direction projected on it, the
  // box as its four corners. Hits at the nearest t >= 0 where the projected
  // ray enters the box; `point` is origin + t * direction, on the ray
  // itself. An origin inside the box misses, as it does for the circle: the
  // test reports where a ray enters a shape. A ray that runs straight up or
  // down (no direction on the plane) never enters, and misses.
  bool Raycast(const engine::Ray& ray, engine::Vector3& point) override;
  // The corners in world space and the bounds around them.
  void ReComputeBound() override;

  std::array<engine::Vector3, 4> vertexs{};

 protected:
  engine::Vector3 _size = engine::Vector3::one();
  engine::Rect boundryImpl;

 private:
  // Half the scaled size on x and z.
  engine::Vector3 extents() const;
  bool IntersectsCircle(class ColliderCircle& circle) const;
  bool IntersectsBox(const ColliderOBB& box) const;
};

}  // namespace brio
