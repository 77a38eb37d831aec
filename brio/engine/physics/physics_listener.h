#pragma once
// PhysicsListener: what a component implements to hear the 3D physics
// callbacks of the collider on its scene object.
//
//   class Door : public Behaviour, public PhysicsListener {
//     void OnTriggerEnter(Collider& other) override { Open(); }
//   };
//
// Triggers (a collider with isTrigger) raise the trigger callbacks, other
// pairs the collision callbacks: enter in the first fixed step in which the
// two touch or overlap, stay in every later step in which they still do,
// exit in the first step in which they no longer do (or one of them was
// disabled). Every enabled behaviour of both colliders' objects that
// implements this interface hears them, in attach order, on the main thread
// during the physics step, each call under a guard that logs an escaping
// exception. A destroyed collider raises nothing more, and its partners are
// not told about it.
namespace brio::engine {

class Collider;
struct Collision;

class PhysicsListener {
 public:
  virtual ~PhysicsListener() = default;
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionStay(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}
};

}  // namespace brio::engine
