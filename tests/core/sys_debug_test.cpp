/*
 * Checks the debug drawer that turns cubes and cylinders into coloured line segments and drops
 * them after a time. The draw calls are static and add to one service, whose lines and drawer
 * count the tests read back. The shape tests look at end points and lengths, not at the order of
 * the lines. The lifetime tests step the engine frame by frame, since a drawer lasts either a
 * number of frames or a span of game time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include <brio/core/sys_debug.h>
#include <brio/engine/math.h>
#include <brio/engine/time.h>
#include <brio/testing/engine_fixture.h>

using brio::DebugLine;
using brio::SysDebug;
using brio::engine::Color;
using brio::engine::Quaternion;
using brio::engine::Time;
using brio::engine::Vector3;

namespace {

class SysDebugTest : public brio::test::EngineFixture {};

bool Near(float a, float b) { return std::fabs(a - b) < 1e-4f; }

}  // namespace

TEST_F(SysDebugTest, IsAVisiblePlainObject) {
  SysDebug* debug = SysDebug::Instance();
  EXPECT_EQ(debug->sceneObject().name(), "SysDebug");
  EXPECT_EQ(debug->sceneObject().hideFlags(), 0);
  EXPECT_EQ(debug->sceneObject().componentCount(), 1u);
}

TEST_F(SysDebugTest, CubeOutlineIsTwelveEdgesBetweenItsCorners) {
  // The centre {1, 2, 3} and the size {2, 4, 6} put the corners at 0 or 2 in x, 0 or 4 in y and 0
  // or 6 in z.
  SysDebug::DrawCube({1, 2, 3}, Quaternion::identity(), {2, 4, 6}, 1, 0.0f, Color::red());
  std::vector<DebugLine> lines = SysDebug::Instance()->Lines();
  ASSERT_EQ(lines.size(), 12u);
  std::map<float, int> lengths;
  for (const DebugLine& line : lines) {
    for (Vector3 p : {line.from, line.to}) {
      EXPECT_TRUE(Near(p.x, 0) || Near(p.x, 2));
      EXPECT_TRUE(Near(p.y, 0) || Near(p.y, 4));
      EXPECT_TRUE(Near(p.z, 0) || Near(p.z, 6));
    }
    // Rounding makes the lengths usable as exact map keys; a box has four edges along each axis.
    ++lengths[std::round(Vector3::Distance(line.from, line.to))];
    EXPECT_EQ(line.color, Color::red());
  }
  EXPECT_EQ(lengths, (std::map<float, int>{{2.0f, 4}, {4.0f, 4}, {6.0f, 4}}));
}

TEST_F(SysDebugTest, CubeOutlineTurnsWithItsRotation) {
  // The size is 6 along z, so half of it, 3, must show up as the largest x after the quarter turn,
  // and half of 2 as the largest z.
  SysDebug::DrawCube({0, 0, 0}, Quaternion::AngleAxis(90, Vector3::up()), {2, 2, 6}, 1, 0.0f, Color::white());
  float maxX = 0, maxZ = 0;
  for (const DebugLine& line : SysDebug::Instance()->Lines()) {
    maxX = std::max({maxX, line.from.x, line.to.x});
    maxZ = std::max({maxZ, line.from.z, line.to.z});
  }
  EXPECT_TRUE(Near(maxX, 3));  // the long side now runs along x
  EXPECT_TRUE(Near(maxZ, 1));
}

TEST_F(SysDebugTest, CylinderOutlineIsTwoRimsAndFourSides) {
  SysDebug::DrawCylinder({0, 1, 0}, Quaternion::identity(), 0.5f, 2.0f, 1, 0.0f, Color::green());
  std::vector<DebugLine> lines = SysDebug::Instance()->Lines();
  // One line for each segment of both rims, plus four uprights, which the loop below recognises by
  // their differing heights.
  ASSERT_EQ(lines.size(), 2u * SysDebug::kCircleSegments + 4u);
  int sides = 0;
  for (const DebugLine& line : lines) {
    for (Vector3 p : {line.from, line.to}) {
      EXPECT_TRUE(Near(std::hypot(p.x, p.z), 0.5f));
      EXPECT_TRUE(Near(p.y, 0) || Near(p.y, 2));
    }
    if (!Near(line.from.y, line.to.y)) ++sides;
  }
  EXPECT_EQ(sides, 4);
}

TEST_F(SysDebugTest, DrawerCountingFramesExpiresOnceMoreThanThatManyFramesHaveBegun) {
  Step();
  // With a positive frame count the 100 seconds play no part: the drawer survives two more frames
  // and is gone on the third.
  SysDebug::DrawCube({}, Quaternion::identity(), Vector3::one(), 2, 100.0f, Color::white());
  StepFrames(2);
  EXPECT_EQ(SysDebug::Instance()->drawerCount(), 1u);
  Step();
  EXPECT_EQ(SysDebug::Instance()->drawerCount(), 0u);
  EXPECT_TRUE(SysDebug::Instance()->Lines().empty());
}

TEST_F(SysDebugTest, DrawerWithoutFramesLastsItsSecondsOfGameTime) {
  // A frame count of 0 or below, here 0 and -1, makes the seconds decide.
  SysDebug::DrawCylinder({}, Quaternion::identity(), 1, 1, 0, 0.25f, Color::white());
  SysDebug::DrawCube({}, Quaternion::identity(), Vector3::one(), -1, 1.0f, Color::white());
  StepFrames(2);  // 0.25 s: not more than the first one's seconds yet
  EXPECT_EQ(SysDebug::Instance()->drawerCount(), 2u);
  Step();
  EXPECT_EQ(SysDebug::Instance()->drawerCount(), 1u);
  Time::set_timeScale(0.0f);  // paused game time holds the rest
  // At the step of 0.125 s used above, twenty frames would make 2.5 s, well past the 1 s limit, if
  // the time scale were ignored.
  StepFrames(20);
  EXPECT_EQ(SysDebug::Instance()->drawerCount(), 1u);
}
