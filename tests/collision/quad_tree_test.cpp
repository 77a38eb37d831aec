// Quad trees: the split rule, where colliders sit, and colliders moving
// across node boundaries and splits, frame by frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <brio/collision/quad_tree.h>
#include <brio/engine/scene_object.h>
#include "collision/collision_fixture.h"
#include <brio/testing/log_capture.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using brio::QuadTree;
using brio::engine::Rect;

class QuadTrees : public brio::test::CollisionTest {
 protected:
  QuadTree& Top() { return *Service().quadTrees[0]; }
};

TEST_F(QuadTrees, TwentyFirstColliderSplitsTheLeafAndEachGoesToTheFirstChildThatOverlapsIt) {
  // Twenty small circles spread over the four quarters, in registration order.
  std::vector<brio::ColliderCircle*> circles;
  const float spots[4][2] = {{-500, -500}, {500, -500}, {-500, 500}, {500, 500}};
  for (int i = 0; i < 20; ++i) circles.push_back(Circle("C" + std::to_string(i), spots[i % 4][0], spots[i % 4][1], 1, false));
  EXPECT_FALSE(Top().root);
  EXPECT_EQ(Top().nodes.Count(), 20);
  // One on the centre straddles all four quarters.
  auto* straddler = Circle("Straddler", 0, 0, 1, false);
  ASSERT_TRUE(Top().root);
  EXPECT_TRUE(Top().divided);
  EXPECT_EQ(Top().nodes.Count(), 0);
  for (int child = 0; child < 4; ++child) {
    EXPECT_EQ(Top().childs[child]->boundry,
              (Rect{-1000.0f + 1000.0f * (child % 2), -1000.0f + 1000.0f * (child / 2), 1000, 1000}));
  }
  for (int i = 0; i < 20; ++i) EXPECT_EQ(circles[i]->quadTree, Top().childs[i % 4]) << i;
  // Lower left is first in child order.
  EXPECT_EQ(straddler->quadTree, Top().childs[0]);
  EXPECT_EQ(Top().childs[0]->nodes.Count(), 6);
}

TEST_F(QuadTrees, StraddlerIsFoundByEverySearchItOverlapsNotOnlyThroughItsLeaf) {
  UseSettings("[-1000, -1000, 2000, 2000]", 1, 5);
  Circle("Anchor", -500, -500, 1, false);  // fills the top node; the next splits it
  auto* straddler = Box("Straddler", 0, -500, 40, 2, 0, false);
  Step();
  // Held in the lower-left quarter, though it reaches 20 into the lower right.
  ASSERT_TRUE(Top().root);
  EXPECT_LE(straddler->quadTree->boundry.xMax(), 0.0f);
  // Right searches only the lower-right quarter's area and still finds it.
  Circle("Right", 15, -500, 2);
  Circle("Left", -15, -500, 2);
  EXPECT_THAT(Frame(), UnorderedElementsAre("Left enter Straddler", "Straddler enter Left", "Right enter Straddler",
                                            "Straddler enter Right"));
}

TEST_F(QuadTrees, LeafTooSmallToSplitKeepsTakingColliders) {
  UseSettings("[0, 0, 3.90625, 3.90625]", 20, 5);
  for (int i = 0; i < 30; ++i) Circle("C" + std::to_string(i), 2, 2, 0.1f, false);
  EXPECT_FALSE(Top().canDivided);
  EXPECT_FALSE(Top().root);
  EXPECT_EQ(Top().nodes.Count(), 30);
}

TEST_F(QuadTrees, BoundsOfNoSizeAreRefusedAndNodesOfNoSizeLogged) {
  brio::test::LogCapture logs;
  QuadTree flat(0, Rect{0, 0, 0, 0}, 4, 5);
  EXPECT_TRUE(logs.Contains("Radius of the boundry cannot be zero."));
  QuadTree tree(0, Rect{-10, -10, 20, 20}, 4, 5);
  auto* point = Circle("Point", 0, 0, 0, false);
  point->ReComputeBound();
  point->Remove();
  EXPECT_FALSE(tree.Add(*point));
  EXPECT_EQ(point->quadTree, nullptr);
  EXPECT_FALSE(logs.Contains("Could not add to quad tree"));
}

TEST_F(QuadTrees, ColliderMovingAcrossANodeBoundaryAndAcrossASplitIsFoundThroughout) {
  UseSettings("[-1000, -1000, 2000, 2000]", 2, 5);
  auto* seeker = Circle("Seeker", -1, -1, 3);
  auto* walker = Circle("Walker", -2, -2, 1, false);
  EXPECT_THAT(Frame(), UnorderedElementsAre("Seeker enter Walker", "Walker enter Seeker"));
  // A third collider splits the top node while the walker overlaps the seeker.
  Circle("Far", 600, 600, 1, false);
  ASSERT_TRUE(Top().root);
  EXPECT_THAT(Frame(), UnorderedElementsAre("Seeker stay Walker", "Walker stay Seeker"));
  // The walker crosses from the lower-left quarter into the upper-right one.
  struct Stop {
    float x;
    float z;
    bool overlapping;
  };
  const Stop path[] = {{-0.5f, -0.5f, true}, {0.5f, 0.5f, true}, {1.5f, 1.5f, true}, {3.5f, 3.5f, false}};
  bool was = true;
  for (const Stop& stop : path) {
    walker->set_position({stop.x, 0, stop.z});
    std::vector<std::string> heard = Frame();
    const char* phase = stop.overlapping ? (was ? "stay" : "enter") : (was ? "exit" : nullptr);
    if (phase == nullptr) {
      EXPECT_THAT(heard, IsEmpty()) << stop.x;
    } else {
      EXPECT_THAT(heard, UnorderedElementsAre(std::string("Seeker ") + phase + " Walker",
                                              std::string("Walker ") + phase + " Seeker"))
          << stop.x;
    }
    was = stop.overlapping;
  }
  // Its leaf followed it: it no longer sits in the lower-left quarter.
  EXPECT_NE(walker->quadTree, Top().childs[0]);
  (void)seeker;
}

}  // namespace
