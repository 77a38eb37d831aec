#pragma once
// Component-wise closeness of engine vectors, for transform and math tests.
#include <gtest/gtest.h>

#include <brio/engine/math/vector3.h>

namespace brio::test {

inline void ExpectNear(engine::Vector3 actual, engine::Vector3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace brio::test
