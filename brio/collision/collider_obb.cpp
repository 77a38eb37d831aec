#include <brio/collision/collider_obb.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <brio/collision/collider_circle.h>
#include <brio/engine/math/matrix4.h>
#include <brio/engine/math/quaternion.h>
#include <brio/engine/reflect.h>
#include <brio/engine/transform.h>

namespace brio {
namespace {

using engine::Vector3;

const auto reflectColliderOBB =
    engine::Reflect<ColliderOBB>("ColliderOBB").Base<Collider2D>().Property("size", &ColliderOBB::size, &ColliderOBB::set_size);

constexpr float kMaxFloat = std::numeric_limits<float>::max();

struct Interval {
  float min = kMaxFloat;
  float max = -kMaxFloat;
};

Interval Project(const std::array<Vector3, 4>& corners, Vector3 axis) {
  Interval interval;
  for (const Vector3& corner : corners) {
    float d = Vector3::Dot(corner, axis);
    interval.min = std::min(interval.min, d);
    interval.max = std::max(interval.max, d);
  }
  return interval;
}

// Touching intervals overlap.
bool Separates(const std::array<Vector3, 4>& a, const std::array<Vector3, 4>& b, Vector3 axis) {
  Interval first = Project(a, axis);
  Interval second = Project(b, axis);
  return first.min > second.max || second.min > first.max;
}

}  // namespace

void ColliderOBB::set_size(Vector3 size) {
  _size = size;
  if (_transform != nullptr) _transform->set_changed(true);
}

Vector3 ColliderOBB::extents() const {
  Vector3 scale = transform().worldScale();
  return {_size.x * scale.x * 0.5f, 0.0f, _size.z * scale.z * 0.5f};
}

bool ColliderOBB::IsIntersect(Collider2D& other) {
  switch (other.GetShape()) {
    case ECollider2DShape::Circle:
      return IntersectsCircle(static_cast<ColliderCircle&>(other));
    case ECollider2DShape::OBB:
      return IntersectsBox(static_cast<ColliderOBB&>(other));
    default:
      return false;
  }
}

bool ColliderOBB::IntersectsCircle(ColliderCircle& circle) const {
  const Vector3 c = circle.position();
  const Vector3 b = position();
  const float yaw = euler().y;
  const Vector3 offset{c.x - b.x, 0.0f, c.z - b.z};
  const Vector3 v = engine::Quaternion::AngleAxis(-yaw, Vector3::up()) * offset;
  const Vector3 e = extents();
  const float qx = std::max(std::fabs(v.x) - e.x, 0.0f);
  const float qz = std::max(std::fabs(v.z) - e.z, 0.0f);
  const float r = circle.radis();
  return qx * qx + qz * qz < r * r;
}

bool ColliderOBB::IntersectsBox(const ColliderOBB& box) const {
  const engine::Transform& mine = transform();
  const engine::Transform& theirs = box.transform();
  for (Vector3 axis : {mine.forward(), mine.right(), theirs.forward(), theirs.right()}) {
    if (Separates(vertexs, box.vertexs, axis)) return false;
  }
  return true;
}

bool ColliderOBB::Raycast(const engine::Ray& ray, Vector3& point) {
  point = Vector3::zero();
  // The outline on the plane, as (x, z) pairs in the order 0, 1, 3, 2.
  const std::array<Vector3, 4> outline{vertexs[0], vertexs[1], vertexs[3], vertexs[2]};
  float area = 0.0f;
  for (size_t i = 0; i < 4; ++i) {
    const Vector3& p = outline[i];
    const Vector3& q = outline[(i + 1) % 4];
    area += p.x * q.z - q.x * p.z;
  }
  // A box seen edge-on from above (or of no size) has no inside to enter.
  if (!(std::fabs(area) > 1e-12f)) return false;
  const float orientation = area > 0.0f ? 1.0f : -1.0f;
  const float ox = ray.origin.x, oz = ray.origin.z;
  const float dx = ray.direction.x, dz = ray.direction.z;
  // Clip the projected ray against each edge's inner half-plane: t enters
  // where it crosses an edge inwards and leaves where it crosses outwards.
  float enter = -std::numeric_limits<float>::infinity();
  float leave = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < 4; ++i) {
    const Vector3& a = outline[i];
    const Vector3& b = outline[(i + 1) % 4];
    // Inner normal of edge a -> b (left of it for a counter-clockwise outline).
    const float nx = -(b.z - a.z) * orientation;
    const float nz = (b.x - a.x) * orientation;
    const float inside = nx * (ox - a.x) + nz * (oz - a.z);  // >= 0: origin on the inner side
    const float towards = nx * dx + nz * dz;
    if (towards == 0.0f) {
      if (inside < 0.0f) return false;  // parallel to the edge, outside it
      continue;
    }
    const float t = -inside / towards;
    if (towards > 0.0f) {
      enter = std::max(enter, t);
    } else {
      leave = std::min(leave, t);
    }
  }
  // Straight up or down: no edge is crossed, and an origin inside misses.
  if (!std::isfinite(enter) || enter > leave || enter < 0.0f) return false;
  point = ray.GetPoint(enter);
  return true;
}

void ColliderOBB::ReComputeBound() {
  Collider2D::ReComputeBound();
  const float hx = 0.5f * _size.x;
  const float hz = 0.5f * _size.z;
  const engine::Matrix4 toWorld = transform().localToWorld();
  const Vector3 local[4] = {{-hx, 0.0f, hz}, {hx, 0.0f, hz}, {-hx, 0.0f, -hz}, {hx, 0.0f, -hz}};
  float minX = kMaxFloat, minZ = kMaxFloat, maxX = -kMaxFloat, maxZ = -kMaxFloat;
  for (size_t i = 0; i < 4; ++i) {
    vertexs[i] = toWorld.ApplyToPoint(local[i]);
    minX = std::min(minX, vertexs[i].x);
    minZ = std::min(minZ, vertexs[i].z);
    maxX = std::max(maxX, vertexs[i].x);
    maxZ = std::max(maxZ, vertexs[i].z);
  }
  boundryImpl = engine::Rect::MinMax({minX, minZ}, {maxX, maxZ});
}

}  // namespace brio
