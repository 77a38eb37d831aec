/*
 * Checks the scene helpers against a small object tree: adding components on demand, finding
 * transforms by name, building paths, setting layers and changing parents, plus a distance helper
 * for vectors. The fixture builds the tree as its members initialise, and its two objects named
 * "C" let a search show which branch it visits first. The reflected types are registered during
 * static initialisation, so the tests can look them up by name with FindClass.
 */
#include <gtest/gtest.h>

#include <brio/core/scene_object_kit.h>
#include <brio/core/transform_kit.h>
#include <brio/core/vector3_kit.h>
#include <brio/engine/error.h>
#include <brio/engine/reflect.h>
#include <brio/engine/scene_object.h>
#include <brio/testing/engine_fixture.h>
#include "support/expect_near.h"

using namespace brio::engine;
using brio::TransformKit;
using brio::test::ExpectNear;

namespace {
struct Tag : Component {};
struct Probe : Behaviour {};
struct SpecialProbe : Probe {};
struct NotAComponent {};
const auto reflectProbe = Reflect<Probe>("KitProbe").Base<Behaviour>();
// The base is declared by hand. A later test asks for "KitProbe" and expects an attached
// SpecialProbe to satisfy the request.
const auto reflectSpecialProbe = Reflect<SpecialProbe>("KitSpecialProbe").Base<Probe>();
const auto reflectNotAComponent = Reflect<NotAComponent>("KitNotAComponent");
}  // namespace

class SceneKits : public brio::test::EngineFixture {
 protected:
  // root -> B -> C, root -> D -> C (a second "C", later in depth-first order)
  SceneObject* root = SceneObject::Create("root");
  // Members initialise in declaration order, so each parent has to be declared above its children.
  SceneObject* b = SceneObject::Create("B", root);
  SceneObject* c = SceneObject::Create("C", b);
  SceneObject* d = SceneObject::Create("D", root);
  SceneObject* c2 = SceneObject::Create("C", d);
  Transform* t(SceneObject* object) { return &object->transform(); }
};

TEST_F(SceneKits, CheckOrAddComponentAddsOnlyWhenMissing) {
  Tag* added = brio::SceneObjectKit::CheckOrAddComponent<Tag>(b);
  EXPECT_EQ(brio::SceneObjectKit::CheckOrAddComponent<Tag>(b), added);
  EXPECT_EQ(b->componentCount(), 1u);
}

TEST_F(SceneKits, CheckOrAddComponentByReflectedClassFindsDerivedOnesOrMakesOne) {
  const ClassInfo& probe = *FindClass("KitProbe");
  Component* made = brio::SceneObjectKit::CheckOrAddComponent(b, probe);
  ASSERT_NE(dynamic_cast<Probe*>(made), nullptr);
  EXPECT_TRUE(static_cast<Probe*>(made)->isLive());
  EXPECT_EQ(brio::SceneObjectKit::CheckOrAddComponent(b, probe), made);
  SpecialProbe* special = c->Attach<SpecialProbe>();
  EXPECT_EQ(brio::SceneObjectKit::CheckOrAddComponent(c, probe), special);
  EXPECT_THROW(brio::SceneObjectKit::CheckOrAddComponent(c, *FindClass("KitNotAComponent")), brio::Error);
  // Still 1: neither the lookup that found the derived component nor the one that threw has
  // attached anything.
  EXPECT_EQ(c->componentCount(), 1u);
}

TEST_F(SceneKits, FindRecursiveSearchesDepthFirstInChildOrder) {
  EXPECT_EQ(TransformKit::FindRecursive(t(root), "C"), t(c));
  EXPECT_EQ(TransformKit::FindRecursive(t(root), "root"), t(root));
  EXPECT_EQ(TransformKit::FindRecursive(t(d), "C"), t(c2));
  EXPECT_EQ(TransformKit::FindRecursive(t(root), "c"), nullptr);  // exact comparison
  // The third argument is the result when nothing matches; without it a failed search gives
  // nullptr, as in the check above.
  EXPECT_EQ(TransformKit::FindRecursive(t(root), "", t(d)), t(d));
  EXPECT_EQ(TransformKit::FindRecursive(t(root), "missing", t(d)), t(d));
}

TEST_F(SceneKits, GetPathJoinsNamesBelowTheRoot) {
  EXPECT_EQ(TransformKit::GetPath(t(root), t(c)), "B/C");
  EXPECT_EQ(TransformKit::GetPath(t(root), t(b)), "B");
  EXPECT_EQ(TransformKit::GetPath(t(root), t(root)), "");
  // Not an ancestor: everything below the topmost object, trailing "/" kept.
  EXPECT_EQ(TransformKit::GetPath(t(d), t(c)), "B/C/");
}

TEST_F(SceneKits, SetLayerReachesEveryDescendant) {
  TransformKit::SetLayer(t(b), 5);
  EXPECT_EQ(b->layer(), 5);
  EXPECT_EQ(c->layer(), 5);
  EXPECT_EQ(root->layer(), 0);
  EXPECT_EQ(d->layer(), 0);
}

TEST_F(SceneKits, SetParentKeepsLocalOffsetsOrWorldPlacementWhenDetaching) {
  t(d)->set_localPosition({10, 0, 0});
  t(d)->set_localEulerDegrees({0, 90, 0});
  t(c)->set_localPosition({1, 2, 3});
  t(c)->set_localEulerDegrees({0, 45, 0});
  t(c)->set_localScale({2, 2, 2});
  TransformKit::SetParent(t(c), t(d));
  EXPECT_EQ(c->parent(), d);
  ExpectNear(t(c)->localPosition(), {1, 2, 3});
  ExpectNear(t(c)->localEulerDegrees(), {0, 45, 0});
  ExpectNear(t(c)->localScale(), {2, 2, 2});
  // Taken while "C" still hangs under the moved and turned "D", so it differs from the local
  // offset {1, 2, 3}. Detaching has to keep this value, whereas the move under "D" kept the local
  // ones.
  Vector3 world = t(c)->position();
  TransformKit::SetParent(t(c), nullptr);
  EXPECT_EQ(c->parent(), nullptr);
  ExpectNear(t(c)->position(), world);
}

TEST(Vector3Kit, DistanceXZIgnoresHeight) {
  // The x and z differences are 3 and 4, which give 5; the height difference of 107 must not
  // count.
  EXPECT_FLOAT_EQ(brio::Vector3Kit::DistanceXZ({1, 100, 1}, {4, -7, 5}), 5.0f);
  EXPECT_FLOAT_EQ(brio::Vector3Kit::DistanceXZ({2, 0, 2}, {2, 9, 2}), 0.0f);
}
