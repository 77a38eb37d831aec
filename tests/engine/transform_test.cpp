/*
 * Checks how a child's world position, rotation and scale are derived from its local values and
 * its parent's, and how setting world values works back to local ones. Every test starts from the
 * same two-object chain, whose parent is moved, turned and scaled, so a missing or misordered step
 * shows up in the numbers. Comparisons go through ExpectNear because rotations leave rounding
 * errors.
 */
#include <gtest/gtest.h>

#include <brio/engine/scene_object.h>
#include <brio/testing/engine_fixture.h>
#include "support/expect_near.h"

using namespace brio::engine;

using brio::test::ExpectNear;

class TransformTest : public brio::test::EngineFixture {
 protected:
  // parent at (10,0,0), turned 90 degrees right, scaled 2; child 1 forward of it.
  SceneObject* parent = SceneObject::Create("parent");
  // Members are initialized in declaration order, so the parent must stay above the child, and
  // both above the references bound to their transforms.
  SceneObject* child = SceneObject::Create("child", parent);
  Transform& p = parent->transform();
  Transform& c = child->transform();
  void SetUp() override {
    p.set_localPosition({10, 0, 0});
    p.set_localEulerDegrees({0, 90, 0});
    p.set_localScale({2, 2, 2});
    c.set_localPosition({0, 0, 1});
  }
};

TEST_F(TransformTest, WorldValuesComposeThroughTheParent) {
  // Scale, then turn, then move: (0,0,1) becomes (0,0,2), then (2,0,0), then (12,0,0).
  ExpectNear(c.position(), {12, 0, 0});
  ExpectNear(c.eulerDegrees(), {0, 90, 0});
  ExpectNear(c.forward(), {1, 0, 0});
  ExpectNear(c.right(), {0, 0, -1});
  ExpectNear(c.up(), {0, 1, 0});
  c.set_localEulerDegrees({0, 90, 0});
  ExpectNear(c.eulerDegrees(), {0, 180, 0});
  ExpectNear(c.forward(), {0, 0, -1});
}

TEST_F(TransformTest, SettingWorldValuesSolvesForLocalOnes) {
  c.set_position({10, 4, 0});
  // The world offset (0,4,0) is divided by the parent's scale of 2.
  ExpectNear(c.localPosition(), {0, 2, 0});
  c.set_eulerDegrees({0, 0, 0});
  // A world turn of 0 under a parent at 90 needs -90 locally, which reads back as 270.
  ExpectNear(c.localEulerDegrees(), {0, 270, 0});
  ExpectNear(c.forward(), Vector3::forward());
}

TEST_F(TransformTest, PointsTransformBothWays) {
  ExpectNear(c.PointToWorld({0, 0, 1}), {14, 0, 0});
  ExpectNear(c.PointToLocal({14, 0, 0}), {0, 0, 1});
  // Directions ignore scale: the result has length 1 although the parent doubles sizes.
  ExpectNear(p.DirectionToWorld(Vector3::forward()), Vector3::right());
  ExpectNear(p.DirectionToLocal(Vector3::right()), Vector3::forward());
}

TEST_F(TransformTest, LossyScaleMultipliesDownTheChain) {
  c.set_localScale({1, 3, 0.5f});
  ExpectNear(c.worldScale(), {2, 6, 1});
  ExpectNear(p.worldScale(), {2, 2, 2});
}

TEST_F(TransformTest, ReparentingKeepsWorldPlacementOrLocalValuesOnRequest) {
  SceneObject* other = SceneObject::Create("other");
  other->transform().set_localPosition({0, 5, 0});
  child->SetParent(other);
  ExpectNear(c.position(), {12, 0, 0});
  ExpectNear(c.eulerDegrees(), {0, 90, 0});
  ExpectNear(c.worldScale(), {2, 2, 2});
  child->SetParent(parent, false);
  // The first move kept the world place, making the local position (12,-5,0) under an unturned
  // parent at (0,5,0). Passing false keeps those numbers, so the world place changes instead.
  ExpectNear(c.localPosition(), {12, -5, 0});
  ExpectNear(c.position(), p.PointToWorld({12, -5, 0}));
}

TEST_F(TransformTest, ChangedFlagFollowsLocalChangesOfTheChain) {
  p.set_changed(false);
  c.set_changed(false);
  c.set_localPosition({1, 1, 1});
  EXPECT_TRUE(c.changed());
  EXPECT_FALSE(p.changed());
  c.set_changed(false);
  // A parent's change flags the child too, but not the other way round, as checked above.
  p.set_localScale({1, 1, 1});
  EXPECT_TRUE(c.changed());
}

TEST_F(TransformTest, HierarchyViewMatchesTheObjects) {
  EXPECT_EQ(c.parent(), &p);
  EXPECT_EQ(p.childCount(), 1u);
  EXPECT_EQ(p.child(0), &c);
  EXPECT_EQ(&c.root(), &p);
  EXPECT_TRUE(c.IsDescendantOf(p));
  c.SetParent(nullptr);
  EXPECT_EQ(c.parent(), nullptr);
  ExpectNear(c.position(), {12, 0, 0});
}
