/*
 * Gives the circle its overlap test, ray test and bounding square. Both tests read the transform
 * afresh at each call, while the square is stored and stays as it was until ReComputeBound runs
 * again. Changing the radius therefore marks the transform as changed instead of touching the
 * square.
 */
#include <brio/collision/collider_circle.h>

#include <cmath>

#include <brio/engine/reflect.h>
#include <brio/engine/transform.h>

namespace brio {
namespace {

using engine::Vector3;

const auto reflectColliderCircle = engine::Reflect<ColliderCircle>("ColliderCircle")
                                       .Base<Collider2D>()
                                       .Property("radis", &ColliderCircle::radis, &ColliderCircle::set_radis);

}  // namespace

float ColliderCircle::radis() const { return _radius * transform().worldScale().x; }

void ColliderCircle::set_radis(float radius) {
  _radius = radius;
  // Null until OnCreate, which computes the bounds itself, so a radius set earlier needs no flag.
  if (_transform != nullptr) _transform->set_changed(true);
}

bool ColliderCircle::IsIntersect(Collider2D& other) {
  switch (other.GetShape()) {
    case ECollider2DShape::Circle: {
      Vector3 d = position() - other.position();
      float reach = radis() + static_cast<ColliderCircle&>(other).radis();
      return d.x * d.x + d.z * d.z < reach * reach;
    }
    case ECollider2DShape::OBB:
      // The box runs its own circle test and does not call back, so this cannot recurse.
      return other.IsIntersect(*this);
    default:
      return false;
  }
}

bool ColliderCircle::Raycast(const engine::Ray& ray, Vector3& point) {
  point = Vector3::zero();
  const Vector3 o = ray.origin;
  const Vector3 d = ray.direction;
  const Vector3 toOrigin = o - position();
  const float r = radis();
  const float a = Vector3::Dot(d, d);
  const float b = 2.0f * Vector3::Dot(d, toOrigin);
  const float c = Vector3::Dot(toOrigin, toOrigin) - r * r;
  const float discriminant = b * b - 4.0f * a * c;
  if (discriminant < 0.0f || a == 0.0f) return false;
  // The smaller root is the entry point: from 5 units before the centre with radius 1 and a unit
  // direction, b = -10, c = 24 and t = (10 - 2) / 2 = 4.
  const float t = (-b - std::sqrt(discriminant)) / (2.0f * a);
  if (t < 0.0f) return false;
  point = ray.GetPoint(t);
  return true;
}

void ColliderCircle::ReComputeBound() {
  Collider2D::ReComputeBound();
  const Vector3 p = position();
  const float r = radis();
  boundryImpl = {p.x - r, p.z - r, 2.0f * r, 2.0f * r};
}

}  // namespace brio
