// The obstacle grid: its template from the bundles, the torus window that
// follows a target (negative coordinates included), and move refusal by
// layer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <brio/collision/collision_matrix_kit.h>
#include <brio/collision/mgr_obstacle.h>
#include <brio/engine/physics/layer_matrix.h>
#include <brio/engine/physics/physics.h>
#include <brio/engine/scene_object.h>
#include "assets/asset_fixture.h"

namespace {

using brio::CollisionMatrixKit;
using brio::MgrObstacle;
using brio::Obstacle;
using brio::engine::LayerCollisionMatrix;
using brio::engine::SceneObject;
using brio::engine::Vector3;

class Obstacles : public brio::test::AssetTest {
 protected:
  void TearDown() override {
    brio::engine::Physics::ResetSettings();
    CollisionMatrixKit::Initialize();
    AssetTest::TearDown();
  }
  // The manager from a template built into the bundles.
  MgrObstacle& Manager(int gridCount = 30, float gridSize = 1) {
    Add("Assets/Content/Core/MgrObstacle.tmpl", "object \"MgrObstacle\" {\n  component MgrObstacle { gridCount: " +
                                                    std::to_string(gridCount) + ", gridSize: " + std::to_string(gridSize) +
                                                    " }\n}\n");
    Build();
    EXPECT_TRUE(LoadManifestNow());
    return *MgrObstacle::Instance();
  }
  Obstacle* Make(const std::string& name, Vector3 position, int32_t layer = 1) {
    SceneObject* object = SceneObject::Create(name);
    object->transform().set_position(position);
    auto* obstacle = object->Attach<Obstacle>();
    obstacle->set_layer(layer);
    return obstacle;
  }
  SceneObject& Target(Vector3 position) {
    SceneObject* target = SceneObject::Create("Target");
    target->transform().set_position(position);
    return *target;
  }
};

TEST_F(Obstacles, ManagerIsClonedFromItsBundleTemplateWithItsSettings) {
  MgrObstacle& manager = Manager(10, 0.5f);
  EXPECT_EQ(manager.gridCount, 10);
  EXPECT_FLOAT_EQ(manager.gridSize, 0.5f);
  EXPECT_EQ(manager.grids.size(), 100u);
  EXPECT_EQ(manager.sceneObject().name(), "MgrObstacle");
}

TEST_F(Obstacles, WindowFollowsItsTargetAndCleansTheSlotsWhoseCellChanged) {
  MgrObstacle& manager = Manager();
  SceneObject& target = Target({15.5f, 0, 15.5f});
  manager.LookAt(target.transform());
  EXPECT_EQ(manager.origi, (brio::Vector3Int{0, 0, 0}));
  Obstacle* atZero = Make("AtZero", {0.5f, 0, 7.5f});     // cell (0, 7): slot 0 of row 7
  Obstacle* atTwentyNine = Make("At29", {29.5f, 0, 0.5f});  // cell (29, 0)
  ASSERT_NE(atZero->grid, nullptr);
  target.transform().set_position({16.5f, 0, 15.5f});
  Step();
  EXPECT_EQ(manager.origi, (brio::Vector3Int{1, 0, 0}));  // cells 1 to 30 on x
  EXPECT_EQ(atZero->grid, nullptr);                       // its slot now shows cell (30, 7)
  EXPECT_EQ(atTwentyNine->grid, &manager.SlotOf({29, 0, 0}));
  EXPECT_TRUE(manager.grids[7 * 30].obstacles.empty());
}

TEST_F(Obstacles, WindowWrapsAcrossNegativeCoordinates) {
  MgrObstacle& manager = Manager(5, 2);
  SceneObject& target = Target({-1, 0, -1});
  manager.LookAt(target.transform());
  // releative is 2 cells of 2: the window's lower corner is at (-5, -5), cell (-3, -3).
  EXPECT_EQ(manager.origi, (brio::Vector3Int{-3, 0, -3}));
  struct Case {
    Vector3 at;
    size_t slot;  // (x mod 5) + 5 (z mod 5), never negative
  };
  const Case cases[] = {{{-5.5f, 0, -5.5f}, 2 + 5 * 2}, {{-0.5f, 0, -4.5f}, 4 + 5 * 2}, {{2.5f, 0, 2.5f}, 1 + 5 * 1}};
  std::vector<Obstacle*> placed;
  for (const Case& c : cases) {
    placed.push_back(Make("O", c.at));
    EXPECT_EQ(placed.back()->grid, &manager.grids[c.slot]) << c.at.x << "," << c.at.z;
  }
  // Out of the window: no cell.
  EXPECT_EQ(Make("Far", {6.5f, 0, 0})->grid, nullptr);
  // Half a window to -x: the two columns that came in are cleaned, the rest kept.
  target.transform().set_position({-5, 0, -1});
  Step();
  EXPECT_EQ(manager.origi, (brio::Vector3Int{-5, 0, -3}));
  EXPECT_NE(placed[0]->grid, nullptr);  // cell -3: still in the window
  EXPECT_NE(placed[1]->grid, nullptr);  // cell -1: still in
  EXPECT_EQ(placed[2]->grid, nullptr);  // cell 1: its slot now shows cell -4, new to the window
}

TEST_F(Obstacles, MovesIntoCellsHoldingCollidingLayersAreRefused) {
  LayerCollisionMatrix::IgnoreCollision(1, 2);
  CollisionMatrixKit::Initialize();
  MgrObstacle& manager = Manager();
  Obstacle* a = Make("A", {3.5f, 0, 3.5f});
  Obstacle* b = Make("B", {3.2f, 0, 3.2f});  // placing is never refused: both in cell (3, 3)
  Obstacle* c = Make("C", {5.5f, 0, 3.5f});
  Obstacle* ghost = Make("Ghost", {7.5f, 0, 3.5f}, 2);
  Make("Ghost2", {9.5f, 0, 3.5f}, 2);
  EXPECT_EQ(a->grid, b->grid);
  struct Case {
    const char* what;
    Obstacle* mover;
    Vector3 motion;
    bool moves;
  };
  const Case cases[] = {
      {"within its own cell", a, {0.3f, 0, 0.3f}, true},
      {"into a cell of another layer-1 obstacle", a, {2, 0, 0}, false},
      {"into an empty cell", b, {0, 0, 2}, true},
      {"layer 2 ignores layer 1", ghost, {-2, 0, 0}, true},
      {"layer 1 ignores layer 2 likewise", b, {6, 0, -2}, true},
  };
  for (const Case& t : cases) {
    const Vector3 before = t.mover->transform().position();
    t.mover->Move(t.motion);
    const Vector3 after = t.mover->transform().position();
    EXPECT_EQ(after == before + t.motion, t.moves) << t.what;
    if (!t.moves) {
      EXPECT_EQ(after, before) << t.what;
    }
    EXPECT_EQ(t.mover->grid, &manager.SlotOf(manager.CellOf(after))) << t.what;
  }
  EXPECT_EQ(manager.SlotOf({5, 0, 3}).references[1], 1);
  EXPECT_EQ(manager.SlotOf({5, 0, 3}).references[2], 1);
  (void)c;
}

TEST_F(Obstacles, LeavingTheWindowMovesFreelyAndComingBackRegistersAgain) {
  CollisionMatrixKit::Initialize();
  MgrObstacle& manager = Manager(5, 1);
  Obstacle* blocker = Make("Blocker", {4.5f, 0, 0.5f});
  Obstacle* walker = Make("Walker", {3.5f, 0, 0.5f});
  walker->Move({3, 0, 0});  // to x 6.5: outside the 5-cell window
  EXPECT_EQ(walker->grid, nullptr);
  EXPECT_FLOAT_EQ(walker->transform().position().x, 6.5f);
  walker->Move({-2, 0, 0});  // back into cell 4, which the blocker holds
  EXPECT_FLOAT_EQ(walker->transform().position().x, 6.5f);
  walker->Move({-4, 0, 0});  // cell 2 is free
  EXPECT_EQ(walker->grid, &manager.SlotOf({2, 0, 0}));
  (void)blocker;
}

TEST_F(Obstacles, LayerChangeWhileDisabledOnlyChangesLayerAndMask) {
  LayerCollisionMatrix::IgnoreCollision(4, 0);
  CollisionMatrixKit::Initialize();
  Manager();
  Obstacle* obstacle = Make("O", {1.5f, 0, 1.5f});
  obstacle->set_enabled(false);
  EXPECT_EQ(obstacle->grid, nullptr);
  obstacle->set_layer(4);
  EXPECT_EQ(obstacle->layer(), 4);
  EXPECT_EQ(obstacle->layerMask(), CollisionMatrixKit::LayerToMask(4));
  EXPECT_EQ(obstacle->grid, nullptr);
  obstacle->Move({1, 0, 0});  // disabled: the position simply grows
  EXPECT_FLOAT_EQ(obstacle->transform().position().x, 2.5f);
  obstacle->set_enabled(true);
  EXPECT_NE(obstacle->grid, nullptr);
  EXPECT_EQ(obstacle->grid->references[4], 1);
}

}  // namespace
