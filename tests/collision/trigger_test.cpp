// Trigger forwards the engine's 3D physics callbacks; CollisionMatrixKit
// caches the engine's layer matrix.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <brio/collision/collision_matrix_kit.h>
#include <brio/collision/trigger.h>
#include <brio/engine/physics/layer_matrix.h>
#include <brio/engine/physics/physics.h>
#include <brio/engine/scene_object.h>
#include <brio/testing/engine_fixture.h>

namespace {

using ::testing::UnorderedElementsAre;
using namespace brio::engine;
using brio::CollisionMatrixKit;
using brio::Trigger;

// Moves sphere colliders in and out of contact and checks that each Trigger passes on what physics
// reports, then checks the layer masks that CollisionMatrixKit hands out. Make wires all six
// callbacks of a Trigger to write a line into one shared list, which the test compares after a
// Step and clears before the next. The mask test uses no scene objects; it edits the layer matrix
// and reads the masks before and after the kit is initialized.
class Triggers : public brio::test::EngineFixture {
 protected:
  // The expected lists count on one Step giving one round of callbacks; with two rounds, enter and
  // stay lines would land in the same list.
  void SetUp() override { Physics::set_fixedTimeStep(kStep); }
  void TearDown() override {
    // Initialize comes last because the kit answers from a copy: one taken before the reset would
    // carry this test's settings into the next.
    EngineFixture::TearDown();
    Physics::ResetSettings();
    CollisionMatrixKit::Initialize();
  }
  Trigger* Make(const std::string& name, Vector3 position, bool trigger) {
    SceneObject* object = SceneObject::Create(name);
    object->transform().set_position(position);
    object->Attach<SphereCollider>()->isTrigger = trigger;
    Trigger* forward = object->Attach<Trigger>();
    // The name is captured by value, since the callbacks run during later Steps, when the
    // reference passed to Make may no longer be valid.
    forward->onTriggerEnter.Add([this, name](Collider& other) { heard.push_back(name + " trigger-enter " + other.name()); });
    forward->onTriggerStay.Add([this, name](Collider& other) { heard.push_back(name + " trigger-stay " + other.name()); });
    forward->onTriggerExit.Add([this, name](Collider& other) { heard.push_back(name + " trigger-exit " + other.name()); });
    forward->onCollisionEnter.Add([this, name](const Collision& c) { heard.push_back(name + " enter " + c.collider->name()); });
    forward->onCollisionStay.Add([this, name](const Collision& c) { heard.push_back(name + " stay " + c.collider->name()); });
    forward->onCollisionExit.Add([this, name](const Collision& c) { heard.push_back(name + " exit " + c.collider->name()); });
    return forward;
  }
  std::vector<std::string> heard;
};

TEST_F(Triggers, ForwardsEveryPhysicsCallbackToItsCallbacks) {
  Trigger* zone = Make("Zone", {0, 0, 0}, true);
  Trigger* rock = Make("Rock", {0, 0, 5}, false);
  Trigger* ball = Make("Ball", {5, 0, 5}, false);
  EXPECT_EQ(zone->collider(), zone->sceneObject().Find<Collider>());
  rock->transform().set_position({0, 0, 0.5f});
  ball->transform().set_position({0.5f, 0, 0.5f});
  Step();
  // Three overlapping pairs, each heard from both sides, make six lines. Zone is a trigger, so its
  // pairs arrive as trigger callbacks; Rock and Ball are both solid and arrive as collisions.
  EXPECT_THAT(heard, UnorderedElementsAre("Zone trigger-enter Rock", "Rock trigger-enter Zone", "Zone trigger-enter Ball",
                                 "Ball trigger-enter Zone", "Rock enter Ball", "Ball enter Rock"));
  heard.clear();
  Step();
  EXPECT_THAT(heard, UnorderedElementsAre("Zone trigger-stay Rock", "Rock trigger-stay Zone", "Zone trigger-stay Ball",
                                 "Ball trigger-stay Zone", "Rock stay Ball", "Ball stay Rock"));
  heard.clear();
  ball->transform().set_position({9, 0, 9});
  Step();
  // Only Ball left, so Zone and Rock still report stay while both of Ball's pairs report exit.
  EXPECT_THAT(heard, UnorderedElementsAre("Zone trigger-stay Rock", "Rock trigger-stay Zone", "Zone trigger-exit Ball",
                                 "Ball trigger-exit Zone", "Rock exit Ball", "Ball exit Rock"));
}

TEST_F(Triggers, MatrixKitCachesTheLayerMatrixWhenInitialized) {
  LayerCollisionMatrix::IgnoreCollision(2, 4);
  LayerCollisionMatrix::IgnoreCollision(2, 31);
  CollisionMatrixKit::Initialize();
  // A set bit means the layers collide. The mask is signed, hence the cast before comparing;
  // untouched layer 0 has all 32 bits set, which reads as -1.
  EXPECT_EQ(static_cast<uint32_t>(CollisionMatrixKit::LayerToMask(2)), ~((1u << 4) | (1u << 31)));
  // Ignoring is mutual: the call named layer 2 first, yet layer 4 loses bit 2 as well.
  EXPECT_EQ(static_cast<uint32_t>(CollisionMatrixKit::LayerToMask(4)), ~(1u << 2));
  EXPECT_EQ(CollisionMatrixKit::LayerToMask(0), -1);
  LayerCollisionMatrix::IgnoreCollision(0, 1);  // not seen until the next Initialize
  EXPECT_EQ(CollisionMatrixKit::LayerToMask(0), -1);
  // Layers run from 0 to 31; one past the end gets an empty mask.
  EXPECT_EQ(CollisionMatrixKit::LayerToMask(32), 0);
}

}  // namespace
