// The physics world: colliders mirrored into the physics library's
// collision world, the layer matrix as its broadphase filter, triggers as
// ghost objects, and the pairs of each fixed step turned into enter, stay
// and exit callbacks.
#include <brio/engine/physics/detail/physics_world.h>

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <brio/engine/detail/world.h>
#include <brio/engine/physics/collider.h>
#include <brio/engine/physics/collision.h>
#include <brio/engine/physics/layer_matrix.h>
#include <brio/engine/physics/physics.h>
#include <brio/engine/physics/physics_listener.h>
#include <brio/engine/scene_object.h>

namespace brio::engine::detail {
namespace {

btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// One collider as the collision world sees it.
struct Body {
  // Not owned. Remove drops the body when the collider is disabled, so the pointer is good for as
  // long as the body is listed.
  Collider* collider = nullptr;
  // Declared before `object`, which points at it: members are destroyed in reverse order, so the
  // object goes first.
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;
  // The meaning depends on the shape: a sphere has its radius three times, a box its half edges, a
  // capsule its radius, full height and 0.
  Vector3 dimensions;  // the scaled sizes the shape was built for
  bool trigger = false;
  int32_t layer = 0;
  bool inWorld = false;
  Vector3 position;
  Vector3 previous;
  // Distance moved since the step before, over the step's length: 0.1 units in a step of 0.02
  // gives 5 units per second.
  Vector3 velocity() const { return (position - previous) / Physics::fixedTimeStep(); }
};

// The broadphase asks this before it pairs two objects: the layer matrix.
struct LayerFilter final : btOverlapFilterCallback {
  // The user index holds the layer that Rebuild stored, not the scene object's present one; Sync
  // rebuilds the body when the two differ.
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    auto* first = static_cast<const btCollisionObject*>(a->m_clientObject);
    auto* second = static_cast<const btCollisionObject*>(b->m_clientObject);
    return !LayerCollisionMatrix::IgnoresCollision(first->getUserIndex(), second->getUserIndex());
  }
};

using PairKey = std::pair<int64_t, int64_t>;
struct PairKeyHash {
  size_t operator()(const PairKey& key) const { return std::hash<int64_t>()(key.first * 1000003 ^ key.second); }
};

// A touching pair of one step. It is kept until the next step to tell Stay from Enter and to find
// exits, by which time either body may be gone; hence weak links and copied velocities instead of
// pointers to bodies.
struct Pair {
  PairKey key;
  Weak<Collider> a;
  Weak<Collider> b;
  bool trigger = false;
  // Normals point from b towards a.
  std::vector<ContactPoint> contacts;
  Vector3 velocityA;
  Vector3 velocityB;
};

// Sizes in world units. Mirroring scales are made positive first: a sphere of radius 0.5 under
// scale (1, -3, 2) gets radius 1.5.
Vector3 ScaledDimensions(const Collider& collider) {
  Vector3 s = collider.transform().worldScale();
  s = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
  switch (collider.shape()) {
    case Collider::Shape::Sphere: {
      float r = static_cast<const SphereCollider&>(collider).radius * std::max({s.x, s.y, s.z});
      return {r, r, r};
    }
    case Collider::Shape::Box:
      // The library's box takes half edges: size (2, 4, 6) at scale 1 becomes (1, 2, 3).
      return Vector3::Scale(static_cast<const BoxCollider&>(collider).size, s) * 0.5f;
    case Collider::Shape::Capsule: {
      const auto& capsule = static_cast<const CapsuleCollider&>(collider);
      return {capsule.radius * std::max(s.x, s.z), capsule.height * s.y, 0.0f};
    }
  }
  return {};
}

std::unique_ptr<btCollisionShape> MakeShape(Collider::Shape kind, Vector3 d) {
  switch (kind) {
    case Collider::Shape::Sphere:
      return std::make_unique<btSphereShape>(d.x);
    case Collider::Shape::Box:
      return std::make_unique<btBoxShape>(ToBt(d));
    case Collider::Shape::Capsule:
      // The library wants the distance between the cap centres, not the full height: height 2 with
      // radius 0.5 gives 1. A capsule lower than its two caps gets 0 and acts as a sphere.
      return std::make_unique<btCapsuleShape>(d.x, std::max(d.y - 2.0f * d.x, 0.0f));
  }
  return nullptr;
}

class PhysicsScene {
 public:
  PhysicsScene() : dispatcher_(&configuration_), world_(&dispatcher_, &broadphase_, &configuration_) {
    broadphase_.getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
    matrixVersion_ = LayerCollisionMatrix::version();
  }

  void Add(Collider& collider) {
    auto body = std::make_unique<Body>();
    body->collider = &collider;
    Rebuild(*body);
    body->previous = body->position;
    bodies_.push_back(std::move(body));
  }

  // A collider that is not listed is ignored. The body leaves the collision world before it is
  // erased, because that world keeps a plain pointer to its object.
  void Remove(Collider& collider) {
    auto found = std::find_if(bodies_.begin(), bodies_.end(), [&](const auto& body) { return body->collider == &collider; });
    if (found == bodies_.end()) return;
    Leave(**found);
    bodies_.erase(found);
  }

  // Turns frame time into whole fixed steps and carries the remainder over. With a step of 0.02, a
  // frame of 0.05 runs two steps and keeps about 0.01. With a bound of 3 steps, a frame of 0.11
  // runs three, and the 0.05 left shrinks to about 0.01.
  void FrameStep(float deltaTime) {
    accumulated_ += static_cast<double>(deltaTime);
    const double step = Physics::fixedTimeStep();
    int32_t steps = 0;
    while (accumulated_ >= step && steps < Physics::maxStepsPerFrame()) {
      accumulated_ -= step;
      ++steps;
      StepOnce();
    }
    // Time beyond the bound is dropped, keeping the phase of the steps.
    if (accumulated_ >= step) accumulated_ = std::fmod(accumulated_, step);
  }

  // The bodies stay. The pairs of the last step are forgotten without an Exit, so colliders that
  // still touch get Enter again at the next step.
  void Reset() {
    accumulated_ = 0.0;
    steps_ = 0;
    previous_.clear();
    previousIndex_.clear();
  }

  int64_t steps() const { return steps_; }

 private:
  void Leave(Body& body) {
    if (body.inWorld) world_.removeCollisionObject(body.object.get());
    body.inWorld = false;
  }

  // (Re)creates what changed and puts the body in the world at its transform.
  void Rebuild(Body& body) {
    // Out of the world first: the assignments below free the old shape and perhaps the old object,
    // which the world must not refer to any more.
    Leave(body);
    Collider& collider = *body.collider;
    body.dimensions = ScaledDimensions(collider);
    body.shape = MakeShape(collider.shape(), body.dimensions);
    // A trigger needs another object type, so a change of isTrigger makes a new object; a change
    // of size or layer keeps the one there is.
    if (!body.object || body.trigger != collider.isTrigger) {
      body.trigger = collider.isTrigger;
      if (body.trigger) {
        body.object = std::make_unique<btGhostObject>();
      } else {
        body.object = std::make_unique<btCollisionObject>();
      }
      body.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      // Keeps the object awake: the library skips pairs in which both objects sleep.
      body.object->setActivationState(DISABLE_DEACTIVATION);
      // Gather finds its way back to the body through this. Bodies are allocated one by one, so
      // the address holds when bodies_ grows.
      body.object->setUserPointer(&body);
    }
    body.object->setCollisionShape(body.shape.get());
    body.layer = collider.sceneObject().layer();
    // Shape, layer and transform are all set before the object enters the world, which computes
    // its bounds and may ask LayerFilter about it on entry.
    body.object->setUserIndex(body.layer);
    Place(body);
    world_.addCollisionObject(body.object.get());
    body.inWorld = true;
  }

  void Place(Body& body) {
    const Transform& transform = body.collider->transform();
    // The position is that of the shape's centre, not of the scene object, so turning an object
    // with an offset `center` also counts as velocity.
    body.position = transform.PointToWorld(body.collider->center);
    Quaternion q = transform.rotation();
    body.object->setWorldTransform(btTransform(btQuaternion(q.x, q.y, q.z, q.w), ToBt(body.position)));
  }

  void Sync() {
    const bool matrixChanged = matrixVersion_ != LayerCollisionMatrix::version();
    matrixVersion_ = LayerCollisionMatrix::version();
    for (auto& owned : bodies_) {
      Body& body = *owned;
      // Saved before either branch below, since both end in Place, which overwrites the position.
      body.previous = body.position;
      Collider& collider = *body.collider;
      // A changed filter only applies to new pairs: re-entering the world
      // pairs the object again under the current layers and matrix.
      if (matrixChanged || body.layer != collider.sceneObject().layer() || body.trigger != collider.isTrigger ||
          !(ScaledDimensions(collider) == body.dimensions)) {
        Rebuild(body);
      } else {
        Place(body);
      }
    }
  }

  // The order matters: Sync brings in the transforms that detection works on, and Gather copies
  // the results out before Deliver runs listeners that may change the world.
  void StepOnce() {
    ++steps_;
    Sync();
    world_.performDiscreteCollisionDetection();
    Gather();
    Deliver();
  }

  // Copies the touching contacts out of the library's manifolds into current_. Triggers come this
  // way too, as ghost objects get manifolds like the others.
  void Gather() {
    current_.clear();
    currentIndex_.clear();
    for (int i = 0; i < dispatcher_.getNumManifolds(); ++i) {
      btPersistentManifold* manifold = dispatcher_.getManifoldByIndexInternal(i);
      auto* a = static_cast<Body*>(manifold->getBody0()->getUserPointer());
      auto* b = static_cast<Body*>(manifold->getBody1()->getUserPointer());
      // The older collider hears of a pair first; normals point at it.
      const bool swapped = a->collider->instanceId() > b->collider->instanceId();
      if (swapped) std::swap(a, b);
      Pair* pair = nullptr;
      for (int c = 0; c < manifold->getNumContacts(); ++c) {
        const btManifoldPoint& point = manifold->getContactPoint(c);
        if (point.getDistance() > 0.0f) continue;  // near, not touching
        // The pair is made at the first contact that touches, so a manifold with nothing but near
        // points (distance 0.01, say) yields no pair and no callback.
        if (pair == nullptr) pair = &PairOf(*a, *b);
        ContactPoint contact;
        contact.point = FromBt((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
        // The library's normal points from its second body to its first. After a swap the first
        // one is `b`, so the sign is turned to keep it pointing at `a`.
        contact.normal = swapped ? -FromBt(point.m_normalWorldOnB) : FromBt(point.m_normalWorldOnB);
        contact.separation = point.getDistance();
        pair->contacts.push_back(contact);
      }
    }
  }

  // Finds or adds the pair of two bodies, so several manifolds of the same two end up in one pair.
  // The reference is good until the next pair is added, as current_ may then move.
  Pair& PairOf(Body& a, Body& b) {
    // Spell out the type here: std::minmax returns references to the two temporary ids, which
    // `auto` would leave dangling after this statement.
    PairKey key = std::minmax(a.collider->instanceId(), b.collider->instanceId());
    // A new key is given the current size, the very index that push_back fills below.
    auto [found, added] = currentIndex_.try_emplace(key, current_.size());
    if (added) {
      Pair pair;
      pair.key = key;
      pair.a = a.collider;
      pair.b = b.collider;
      // One trigger is enough to make the whole pair report through the trigger callbacks.
      pair.trigger = a.trigger || b.trigger;
      pair.velocityA = a.velocity();
      pair.velocityB = b.velocity();
      current_.push_back(std::move(pair));
    }
    return current_[found->second];
  }

  enum class Phase { Enter, Stay, Exit };

  void Deliver() {
    // Listeners may destroy, disable or move colliders: every call checks
    // the links again, and nothing of the collision world is walked here.
    for (const Pair& pair : current_) {
      Phase phase = previousIndex_.count(pair.key) != 0 ? Phase::Stay : Phase::Enter;
      Report(pair, phase, true);
      Report(pair, phase, false);
    }
    // What touched in the last step and does not now has ended, whether the two moved apart or one
    // left the world.
    for (const Pair& pair : previous_) {
      if (currentIndex_.count(pair.key) != 0) continue;
      Report(pair, Phase::Exit, true);
      Report(pair, Phase::Exit, false);
    }
    // List and index are swapped together so that they keep describing the same step; Gather
    // clears the older ones before filling them again.
    std::swap(previous_, current_);
    std::swap(previousIndex_, currentIndex_);
  }

  bool Registered(const Collider* collider) const {
    return std::any_of(bodies_.begin(), bodies_.end(), [&](const auto& body) { return body->collider == collider; });
  }

  void Report(const Pair& pair, Phase phase, bool toA) {
    Collider* receiver = toA ? pair.a.get() : pair.b.get();
    Collider* other = toA ? pair.b.get() : pair.a.get();
    // A disabled receiver hears nothing, but a disabled other still gives the receiver its Exit.
    // Once either is destroyed, neither side is called.
    if (receiver == nullptr || other == nullptr || !Registered(receiver)) return;
    Collision collision;
    if (!pair.trigger) {
      collision.collider = other;
      // Seen from the receiver: with a at 3 and b at 1 along x, a is told 2 and b is told -2.
      collision.relativeVelocity = toA ? pair.velocityA - pair.velocityB : pair.velocityB - pair.velocityA;
      if (phase != Phase::Exit) {
        collision.contacts = pair.contacts;
        if (!toA) {
          for (ContactPoint& contact : collision.contacts) contact.normal = -contact.normal;
        }
      }
    }
    // Collected before the first call, because a callback may add or remove components while the
    // loop would still be walking them.
    listeners_.clear();
    const SceneObject& object = receiver->sceneObject();
    for (size_t i = 0; i < object.componentCount(); ++i) {
      if (auto* behaviour = dynamic_cast<Behaviour*>(object.component(i)); behaviour && dynamic_cast<PhysicsListener*>(behaviour)) {
        listeners_.emplace_back(behaviour);
      }
    }
    for (const Weak<Behaviour>& link : listeners_) {
      Behaviour* behaviour = link.get();
      // The listener, the receiver or the other may be gone by now.
      if (behaviour == nullptr || !behaviour->isLive() || !pair.a || !pair.b) continue;
      auto* listener = dynamic_cast<PhysicsListener*>(behaviour);
      Guarded([&] {
        if (pair.trigger) {
          Collider& with = *(toA ? pair.b.get() : pair.a.get());
          if (phase == Phase::Enter) listener->OnTriggerEnter(with);
          if (phase == Phase::Stay) listener->OnTriggerStay(with);
          if (phase == Phase::Exit) listener->OnTriggerExit(with);
        } else {
          if (phase == Phase::Enter) listener->OnCollisionEnter(collision);
          if (phase == Phase::Stay) listener->OnCollisionStay(collision);
          if (phase == Phase::Exit) listener->OnCollisionExit(collision);
        }
      });
    }
  }

  // The order of declaration is the order of construction: world_ is built from pointers to the
  // three members before it.
  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btCollisionWorld world_;
  LayerFilter filter_;
  uint64_t matrixVersion_ = 0;
  std::vector<std::unique_ptr<Body>> bodies_;
  std::vector<Pair> current_;
  std::vector<Pair> previous_;
  std::unordered_map<PairKey, size_t, PairKeyHash> currentIndex_;
  std::unordered_map<PairKey, size_t, PairKeyHash> previousIndex_;
  std::vector<Weak<Behaviour>> listeners_;
  // Frame time not yet turned into steps; less than one step once FrameStep has returned.
  double accumulated_ = 0.0;
  int64_t steps_ = 0;
};

// Never destroyed: colliders may outlive static destruction order.
PhysicsScene& ThePhysics() {
  static auto* scene = new PhysicsScene();
  return *scene;
}

}  // namespace

void PhysicsWorld::Add(Collider& collider) { ThePhysics().Add(collider); }
void PhysicsWorld::Remove(Collider& collider) { ThePhysics().Remove(collider); }
void PhysicsWorld::FrameStep(float deltaTime) { ThePhysics().FrameStep(deltaTime); }
void PhysicsWorld::Reset() { ThePhysics().Reset(); }
// Counts from the start or the last Reset. A step counts as soon as it begins, so a listener's
// reading includes the running one.
int64_t PhysicsWorld::stepCount() { return ThePhysics().steps(); }

}  // namespace brio::engine::detail
