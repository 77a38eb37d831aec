#pragma once
// ColliderCircle: a circle on the ground plane around the object's world
// position. Its radius scales with the world scale's x.
#include <brio/collision/collider_2d.h>

namespace brio {

class ColliderCircle : public Collider2D {
 public:
  // The radius in world units: the local radius times the world scale's x.
  float radis() const;
  // Sets the local radius; the bounds follow on the next pass.
  void set_radis(float radius);

  engine::Rect boundry() const override { return boundryImpl; }
  ECollider2DShape GetShape() const override { return ECollider2DShape::Circle; }
  // Against a circle: the centres are closer than the sum of the radii
  // (touching circles do not intersect). Against a box: the box decides.
  bool IsIntersect(Collider2D& other) override;
  // Against the sphere of radius radis() around the position, in 3D. An
  // origin inside the sphere misses: the test reports where a ray enters.
  bool Raycast(const engine::Ray& ray, engine::Vector3& point) override;
  void ReComputeBound() override;

 protected:
  float _radius = 1.0f;
  engine::Rect boundryImpl;
};

}  // namespace brio
