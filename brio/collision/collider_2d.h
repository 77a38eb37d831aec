#pragma once
// Collider2D: cheap overlap detection on the ground plane for scene objects
// of a 3D world, with no physical response. The base of ColliderCircle and
// ColliderOBB.
//
// Shapes live in the world's X–Z plane (world X is a rectangle's x, world Z
// its y); height is ignored by the bounds and the circle tests. Once per
// frame, in its late update, SysCollider2D runs the collision pass: it
// refreshes moved colliders in its per-layer quad trees, lets every
// detecting collider collect the colliders it overlaps, then lets every
// collider report to its listeners:
//   onTriggerEnter  on the first pass in which an overlap exists,
//   onTriggerStay   on every later pass in which it goes on,
//   onTriggerExit   on the first pass in which it is gone.
// Only detecting colliders (`detect`) search, in the layers of their
// `layerMask`; the others are only found, and both partners hear the pair.
// A disabled collider is neither searched nor found, so its partners see an
// exit on their next pass; it hears nothing itself.
//
// Listeners may destroy or disable colliders, their own or the other,
// during a report: a destroyed collider counts as absent and raises nothing
// more, the pass reports every other collider as usual, and nothing freed is
// ever touched.
//
// Moving, turning or scaling the object, or changing a shape's size, sets
// the transform's changed flag; the bounds follow on the next pass.
#include <cstdint>

#include <brio/collision/collider_2d_shape.h>
#include <brio/collision/multicast.h>
#include <brio/engine/math/ray.h>
#include <brio/engine/math/rect.h>
#include <brio/core/better_list.h>
#include <brio/engine/component.h>
#include <brio/engine/math/vector3.h>
#include <brio/engine/weak.h>

namespace brio {

class QuadTree;

class Collider2D : public engine::Behaviour {
 public:
  // Raised with the other collider.
  using DelegateTrigger = Multicast<Collider2D&>;

  DelegateTrigger onTriggerEnter;
  DelegateTrigger onTriggerExit;
  DelegateTrigger onTriggerStay;
  // Bit n: search layer n's quad tree (detecting colliders only).
  int32_t layerMask = 0;
  bool detect = false;
  // The leaf that holds this collider, or null.
  QuadTree* quadTree = nullptr;
  // The partners of the previous and of the current pass. While the
  // collider overlaps nothing, both lists give their arrays back to the
  // pool, so the arrays in use follow the overlaps of the moment.
  BetterList<engine::Weak<Collider2D>> lastColliders;
  BetterList<engine::Weak<Collider2D>> currentColliders;

  Collider2D() = default;
  ~Collider2D() override = default;

  // The transform's changed flag: the dirty flag of the bounds.
  bool hasChanged() const;
  void set_hasChanged(bool changed);
  // Whether the object's layer differs from that of the tree holding it.
  bool layerChange() const;
  engine::Vector3 position() const;
  void set_position(engine::Vector3 position);
  // World Euler angles in degrees.
  engine::Vector3 euler() const;
  void set_euler(engine::Vector3 degrees);

  // Bounds on the ground plane, as of the last ReComputeBound.
  virtual engine::Rect boundry() const { return {}; }
  virtual ECollider2DShape GetShape() const { return ECollider2DShape::None; }
  virtual bool IsIntersect(Collider2D& other);
  // The first point where the ray meets the shape; `point` is (0, 0, 0) on
  // a miss.
  virtual bool Raycast(const engine::Ray& ray, engine::Vector3& point);
  // Clears the changed flag; shapes then recompute their bounds.
  virtual void ReComputeBound();

  // Called by the quad tree node that takes or gives up the collider.
  virtual void OnEnter(QuadTree& tree);
  virtual void OnLeave(QuadTree& tree);
  // No node, or the node no longer overlaps the bounds.
  bool IsOutOfRange() const;
  // Leaves the node that holds it; false when there is none.
  bool Remove();

  // The three steps of the collision pass, in this order for every live
  // collider: the lists swap, detecting colliders collect their partners
  // from the candidates the trees returned, and every collider reports.
  virtual void OnPreCheckIntersect();
  virtual void OnCheckIntersect(BetterList<Collider2D*>& colliders);
  virtual void OnPostCheckIntersect();

 protected:
  void OnCreate() override;
  void OnDestroying() override;
  void OnEnabled() override;
  void OnDisabled() override;

  engine::Transform* _transform = nullptr;

 private:
  friend class SysCollider2D;
  // Empties both overlap lists and returns their arrays to the pool.
  void ReleaseLists();
  bool registered_ = false;
};

}  // namespace brio
