/*
 * Checks how a tree of scene objects is searched, rearranged and switched off. The fixture builds
 * the same four objects for each test and puts a numbered Marker on three of them, so the value a
 * search returns tells which object it came from. The tests query that tree as built, or first
 * move, disable or rename a part of it and then look at the effect. One object starts inactive,
 * which separates the searches that honour activity from those told to ignore it.
 */
#include <gtest/gtest.h>

#include <brio/engine/error.h>
#include <brio/engine/scene_director.h>
#include <brio/engine/scene_object.h>
#include <brio/testing/engine_fixture.h>

using namespace brio::engine;

namespace {
struct Marker : Behaviour {
  explicit Marker(int v = 0) : value(v) {}
  int value;
};
struct OtherMarker : Component {};
}  // namespace

class Hierarchy : public brio::test::EngineFixture {
 protected:
  // root -> a -> a1 (inactive, Marker 3); root -> b (Marker 2); root has Marker 1.
  SceneObject* root = SceneObject::Create("root");
  // The members initialize in the order they are declared, so each parent must stand above the
  // objects created under it.
  SceneObject* a = SceneObject::Create("a", root);
  SceneObject* a1 = SceneObject::Create("a1", a);
  SceneObject* b = SceneObject::Create("b", root);
  void SetUp() override {
    root->Attach<Marker>(1);
    a1->Attach<Marker>(3);
    a1->set_ownActive(false);
    b->Attach<Marker>(2);
  }
};

TEST_F(Hierarchy, ChildrenKeepTheirOrderAndKnowTheirRoot) {
  ASSERT_EQ(root->childCount(), 2u);
  EXPECT_EQ(root->child(0), a);
  EXPECT_EQ(root->child(1), b);
  EXPECT_EQ(&a1->root(), root);
  EXPECT_EQ(a1->scene(), &SceneDirector::activeScene());
  EXPECT_TRUE(a1->IsDescendantOf(*root));
  EXPECT_FALSE(root->IsDescendantOf(*a1));
}

// The order 1, 3, 2 shows a depth-first walk: root, then a with its child a1, then b. A walk level
// by level would give 1, 2, 3. Without the flag a1 drops out, which leaves two.
TEST_F(Hierarchy, SearchesInChildrenSkipInactiveObjectsUnlessAsked) {
  EXPECT_EQ(a->FindInChildren<Marker>(), nullptr);
  EXPECT_EQ(a->FindInChildren<Marker>(true)->value, 3);
  EXPECT_EQ(root->FindInChildren<Marker>()->value, 1);  // the object itself first
  std::vector<int> values;
  for (Marker* marker : root->FindAllInChildren<Marker>(true)) values.push_back(marker->value);
  EXPECT_EQ(values, (std::vector<int>{1, 3, 2}));
  EXPECT_EQ(root->FindAllInChildren<Marker>().size(), 2u);
}

// The search starts at the object itself and climbs. From a1 without the flag it skips a1 (3),
// finds nothing on a and ends at root (1).
TEST_F(Hierarchy, SearchesInParentsAndOnTheRoot) {
  EXPECT_EQ(a1->FindInParents<Marker>(true)->value, 3);
  EXPECT_EQ(a1->FindInParents<Marker>()->value, 1);  // a1 itself is inactive
  EXPECT_EQ(a->FindInParents<Marker>()->value, 1);
  EXPECT_EQ(a1->FindOnRoot<Marker>()->value, 1);
  EXPECT_EQ(b->FindInParents<OtherMarker>(true), nullptr);
}

TEST_F(Hierarchy, FindOnTheObjectMatchesBaseTypesInAttachOrder) {
  b->Attach<OtherMarker>();
  b->Attach<Marker>(5);
  EXPECT_EQ(b->Find<Marker>()->value, 2);
  EXPECT_NE(b->Find<OtherMarker>(), nullptr);
  // Every component matches Component, so the first match has to be the one in slot 0.
  EXPECT_EQ(b->Find<Component>(), b->component(0));
  EXPECT_EQ(b->FindAll<Marker>().size(), 2u);
}

// The Marker on a1 never turns up, since its object is inactive. That is why the result goes from
// 1 to 2 to null as root's Marker and then b are switched off.
TEST_F(Hierarchy, ActiveSearchOfTheScenesFindsOnlyEnabledComponentsOnActiveObjects) {
  EXPECT_EQ(SceneDirector::FindActive<Marker>()->value, 1);
  root->Find<Marker>()->set_enabled(false);
  EXPECT_EQ(SceneDirector::FindActive<Marker>()->value, 2);
  b->set_ownActive(false);
  EXPECT_EQ(SceneDirector::FindActive<Marker>(), nullptr);
}

TEST_F(Hierarchy, ReparentingMovesOwnershipAndRefusesCycles) {
  a1->SetParent(b);
  EXPECT_EQ(a->childCount(), 0u);
  EXPECT_EQ(b->child(0), a1);
  a1->SetParent(nullptr);
  EXPECT_EQ(a1->parent(), nullptr);
  // A null parent makes a1 a root of the scene, next to root itself, hence 2.
  EXPECT_EQ(SceneDirector::activeScene().rootCount(), 2u);
  // a is a child of root, so this move would close a loop; an object as its own parent is the
  // shortest such loop.
  EXPECT_THROW(root->SetParent(a), brio::Error);
  EXPECT_THROW(root->SetParent(root), brio::Error);
}

// Nothing is called on b's own active flag. Moving it below the inactive a1 is enough to end the
// Marker's live state.
TEST_F(Hierarchy, ReparentingUnderAnInactiveObjectDisablesItsBehaviours) {
  Marker* marker = b->Find<Marker>();
  EXPECT_TRUE(marker->isLive());
  b->SetParent(a1);
  EXPECT_FALSE(marker->isLive());
  EXPECT_FALSE(b->activeInTree());
}

TEST_F(Hierarchy, LayerStaysWithinItsRange) {
  b->set_layer(31);
  EXPECT_EQ(b->layer(), 31);
  // 32 and -1 lie just outside the two ends of the range. A refused call must leave the earlier
  // value 31 in place.
  EXPECT_THROW(b->set_layer(32), brio::Error);
  EXPECT_THROW(b->set_layer(-1), brio::Error);
  EXPECT_EQ(b->layer(), 31);
}

TEST_F(Hierarchy, AComponentIsNamedLikeItsObject) {
  Marker* marker = b->Find<Marker>();
  EXPECT_EQ(marker->name(), "b");
  // The component keeps no name of its own: setting it here renames the object.
  marker->set_name("renamed");
  EXPECT_EQ(b->name(), "renamed");
  EXPECT_EQ(&marker->sceneObject(), b);
  EXPECT_EQ(&marker->transform(), &b->transform());
}
