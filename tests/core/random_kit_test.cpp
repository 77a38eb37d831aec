/*
 * Checks the bounds of RandomKit::Range for integers, floats and vectors, and the list helpers
 * Copy and Turn. The fixture seeds UniformRandom before each test, so the draws repeat from run to
 * run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <brio/core/list_extension.h>
#include <brio/core/random_kit.h>
#include <brio/engine/random.h>

using brio::ListExtension;
using brio::RandomKit;
using brio::engine::UniformRandom;

class RandomKitTest : public ::testing::Test {
 protected:
  void SetUp() override { UniformRandom::Seed(20241218); }
};

TEST_F(RandomKitTest, EqualBoundsGiveTheBound) {
  EXPECT_EQ(RandomKit::Range(5, 5), 5);
  EXPECT_EQ(RandomKit::Range(2.0f, 2.0f), 2.0f);
}

TEST_F(RandomKitTest, IntegerRangeExcludesItsMaximumAndReachesEveryOtherValue) {
  std::set<int> seen;
  // With 2000 draws over six values, missing one by chance is practically impossible.
  for (int i = 0; i < 2000; ++i) seen.insert(RandomKit::Range(-3, 3));
  EXPECT_EQ(seen, (std::set<int>{-3, -2, -1, 0, 1, 2}));
  seen.clear();
  // With the bounds reversed the first one is still included and the second excluded, so 5 can
  // come up and 2 cannot.
  for (int i = 0; i < 2000; ++i) seen.insert(RandomKit::Range(5, 2));
  EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
}

TEST_F(RandomKitTest, FloatRangeStaysWithinBothEnds) {
  for (int i = 0; i < 5000; ++i) {
    float value = RandomKit::Range(-1.5f, 2.5f);
    ASSERT_GE(value, -1.5f);
    ASSERT_LE(value, 2.5f);
    float reversed = RandomKit::Range(1.0f, 0.0f);
    ASSERT_GE(reversed, 0.0f);
    ASSERT_LE(reversed, 1.0f);
  }
}

TEST_F(RandomKitTest, SeedingRepeatsTheSequence) {
  std::vector<float> first, second;
  for (int i = 0; i < 10; ++i) first.push_back(RandomKit::Range(0.0f, 100.0f) + RandomKit::Range(0, 1000));
  UniformRandom::Seed(20241218);
  for (int i = 0; i < 10; ++i) second.push_back(RandomKit::Range(0.0f, 100.0f) + RandomKit::Range(0, 1000));
  EXPECT_EQ(first, second);
}

TEST_F(RandomKitTest, CopyIsIndependentOfItsSource) {
  std::vector<std::string> source = {"a", "b", "c"};
  auto copy = ListExtension::Copy(source);
  source[0] = "z";
  EXPECT_EQ(copy, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(RandomKitTest, TurnSwapsEachIndexWithADrawFromItselfToTheEnd) {
  std::vector<int> list(8);
  for (int i = 0; i < 8; ++i) list[i] = i;
  std::vector<int> expected = list;
  // Replays by hand the draws Turn is expected to make, which ties Turn to their number and order.
  // Range(i, 8) can return i itself but not 8, and index 7 needs no draw, as it could only swap
  // with itself.
  for (int i = 0; i < 7; ++i) std::swap(expected[i], expected[RandomKit::Range(i, 8)]);

  // Goes back to the start of the sequence, so Turn gets the same draws as the loop above.
  UniformRandom::Seed(20241218);
  ListExtension::Turn(list);
  EXPECT_EQ(list, expected);
  EXPECT_NE(list, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));  // this seed does move elements
  EXPECT_TRUE(std::is_permutation(list.begin(), list.end(), std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}.begin()));
}

TEST_F(RandomKitTest, TurnLeavesShortListsAlone) {
  std::vector<int> one = {42}, none;
  ListExtension::Turn(one);
  ListExtension::Turn(none);
  EXPECT_EQ(one, std::vector<int>{42});
  EXPECT_TRUE(none.empty());
}

TEST_F(RandomKitTest, VectorRangeAppliesTheFloatRulePerComponent) {
  brio::engine::Vector3 low{0, -2, 5}, high{1, 2, 5};
  for (int i = 0; i < 1000; ++i) {
    brio::engine::Vector3 v = RandomKit::Range(low, high);
    ASSERT_TRUE(v.x >= 0 && v.x <= 1 && v.y >= -2 && v.y <= 2);
    // Both bounds of z are 5, so it must come out exactly, whatever is drawn.
    ASSERT_EQ(v.z, 5.0f);
  }
}
