#pragma once
// Colliders of the 3D physics: a sphere, a box or a capsule around the
// scene object, moved by its transform. They give overlap and contact
// callbacks (physics_listener.h) and no physical response: nothing pushes
// them apart. The layer of the scene object and the layer matrix
// (layer_matrix.h) decide which pairs meet at all.
//
// Shape sizes are local; the transform's world scale scales them (a sphere
// by its largest axis, a capsule's radius by the larger of x and z and its
// height by y). `center` is the shape's offset in the object's local space.
// Changes to any field take effect at the next fixed step.
#include <brio/engine/component.h>
#include <brio/engine/math/vector3.h>

namespace brio::engine {

class Collider : public Behaviour {
 public:
  // A trigger reports overlaps through the trigger callbacks.
  bool isTrigger = false;
  Vector3 center;

  enum class Shape { Sphere, Box, Capsule };
  virtual Shape shape() const = 0;

 protected:
  Collider() = default;
  void OnEnabled() override;
  void OnDisabled() override;
};

class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;
  Shape shape() const override { return Shape::Sphere; }
};

class BoxCollider final : public Collider {
 public:
  // Full edge lengths along the local axes.
  Vector3 size = Vector3::one();
  Shape shape() const override { return Shape::Box; }
};

// Upright along the local Y axis; `height` includes both caps.
class CapsuleCollider final : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  Shape shape() const override { return Shape::Capsule; }
};

}  // namespace brio::engine
