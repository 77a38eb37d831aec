/*
 * Pins down the conventions of the engine's maths with fixed inputs and small tolerances. Angles
 * are given in degrees as pitch, yaw and roll about x, y and z, and a quaternion is judged by the
 * angle between two rotations or by where it sends a known axis. The matrix test then builds on
 * the same quaternions, and the last test covers plain vector and colour helpers.
 */
#include <gtest/gtest.h>

#include <brio/engine/math.h>
#include "support/expect_near.h"

using namespace brio::engine;

using brio::test::ExpectNear;

TEST(Quaternion, EulerAnglesRoundTripInTheDocumentedRange) {
  const Vector3 cases[] = {{0, 0, 0},   {30, 0, 0},    {0, 45, 0},      {0, 0, 60},
                           {10, 20, 30}, {350, 100, 5}, {80, 270, 359}, {275, 190, 45}};
  for (Vector3 euler : cases) {
    SCOPED_TRACE(testing::Message() << euler.x << "," << euler.y << "," << euler.z);
    Vector3 back = Quaternion::FromEulerDegrees(euler).eulerDegrees();
    // Same rotation, and the very angles when they are in the canonical range.
    EXPECT_LT(Quaternion::Angle(Quaternion::FromEulerDegrees(back), Quaternion::FromEulerDegrees(euler)), 1e-2f);
    // A pitch between 90 and 270 has a second set of angles for the same rotation: 100, 0, 0
    // equals 80, 180, 180. There only the rotation could be compared.
    if (euler.x <= 90 || euler.x >= 270) ExpectNear(back, euler, 1e-2f);
  }
}

TEST(Quaternion, NegativeAnglesComeBackWrappedIntoZeroTo360) {
  ExpectNear(Quaternion::FromEulerDegrees(-30, -90, -10).eulerDegrees(), {330, 270, 350}, 1e-2f);
}

TEST(Quaternion, GimbalLockIsReportedAsYawWithZeroRoll) {
  // At pitch 90 yaw and roll turn about the same vertical line in opposite senses, so the two
  // merge: 30 - 20 leaves a yaw of 10.
  Quaternion locked = Quaternion::FromEulerDegrees(90, 30, 20);
  Vector3 euler = locked.eulerDegrees();
  EXPECT_NEAR(euler.x, 90, 1e-2f);
  EXPECT_NEAR(euler.z, 0, 1e-2f);
  EXPECT_LT(Quaternion::Angle(Quaternion::FromEulerDegrees(euler), locked), 0.1f);
}

TEST(Quaternion, AxesFollowTheDocumentedConvention) {
  ExpectNear(Quaternion::FromEulerDegrees(0, 90, 0) * Vector3::forward(), Vector3::right());  // yaw turns right
  ExpectNear(Quaternion::FromEulerDegrees(90, 0, 0) * Vector3::forward(), -Vector3::up());    // pitch looks down
  ExpectNear(Quaternion::FromEulerDegrees(0, 0, 90) * Vector3::right(), Vector3::up());       // roll
  // Roll, then pitch, then yaw.
  Quaternion composed = Quaternion::AngleAxis(40, Vector3::up()) * Quaternion::AngleAxis(20, Vector3::right()) *
                        Quaternion::AngleAxis(10, Vector3::forward());
  // The rightmost factor of the product acts first, while the arguments here stand in the order
  // pitch, yaw, roll.
  EXPECT_LT(Quaternion::Angle(composed, Quaternion::FromEulerDegrees(20, 40, 10)), 1e-3f);
}

TEST(Quaternion, RotateThenInverseGivesTheVectorBack) {
  Quaternion q = Quaternion::FromEulerDegrees(33, -71, 12);
  Vector3 v{1.5f, -2.0f, 0.25f};
  ExpectNear(q.inverse() * (q * v), v);
  ExpectNear((q * q.inverse()) * v, v);
  EXPECT_NEAR((q * v).magnitude(), v.magnitude(), 1e-4f);
}

TEST(Quaternion, AngleAxisComposesAndMeasures) {
  Quaternion half = Quaternion::AngleAxis(45, {0, 2, 0});  // the axis need not be unit length
  EXPECT_LT(Quaternion::Angle(half * half, Quaternion::AngleAxis(90, Vector3::up())), 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), half), 45.0f, 1e-3f);
  // A zero axis gives no direction to turn about, so the result is exactly the identity, whatever
  // the angle.
  EXPECT_EQ(Quaternion::AngleAxis(30, Vector3::zero()), Quaternion::identity());
}

TEST(Matrix4, TrsMovesScalesAndRotatesAndInvertsBack) {
  Matrix4 trs = Matrix4::Compose({1, 2, 3}, Quaternion::FromEulerDegrees(0, 90, 0), {2, 2, 2});
  ExpectNear(trs.ApplyToPoint({0, 0, 1}), {3, 2, 3});  // forward*2 turned right, then moved
  // A vector is a direction, so it is scaled and turned but not moved.
  ExpectNear(trs.ApplyToVector({0, 0, 1}), {2, 0, 0});
  auto inverse = Matrix4::Inverse(trs);
  ASSERT_TRUE(inverse.has_value());
  ExpectNear(inverse->ApplyToPoint(trs.ApplyToPoint({-4, 5, 6})), {-4, 5, 6});
  // A scale of 0 on y flattens space and makes the determinant 0, so the result is an empty
  // optional.
  EXPECT_FALSE(Matrix4::Inverse(Matrix4::Compose({}, Quaternion::identity(), {1, 0, 1})).has_value());
}

TEST(Vector3, BasicOperations) {
  EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
  EXPECT_FLOAT_EQ(Vector3::Dot({1, 2, 3}, {4, 5, 6}), 32.0f);
  EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {4, 5, 1}), 5.0f);
  // There is no length to divide by, so zero stays zero.
  EXPECT_EQ(Vector3::zero().normalized(), Vector3::zero());
  // The factor 2 is clamped to 1 and does not overshoot white.
  EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 2.0f), Color::white());
}
