// Ray tests of the 2D shapes: the circle's sphere test and the box's test
// in the X–Z plane, the latter also against a brute-force sampling.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include <brio/collision/collider_circle.h>
#include <brio/collision/collider_obb.h>
#include "collision/collision_fixture.h"

namespace {

using brio::engine::Ray;
using brio::engine::Vector3;

class Raycasts : public brio::test::CollisionTest {};

struct RayCase {
  const char* what;
  Ray ray;
  bool hits;
  Vector3 point;  // when it hits
};

void ExpectRays(brio::Collider2D& collider, const std::vector<RayCase>& cases) {
  collider.ReComputeBound();
  for (const RayCase& c : cases) {
    Vector3 point{7, 7, 7};
    EXPECT_EQ(collider.Raycast(c.ray, point), c.hits) << c.what;
    const Vector3 expected = c.hits ? c.point : Vector3::zero();
    EXPECT_NEAR(point.x, expected.x, 1e-4f) << c.what;
    EXPECT_NEAR(point.y, expected.y, 1e-4f) << c.what;
    EXPECT_NEAR(point.z, expected.z, 1e-4f) << c.what;
  }
}

TEST_F(Raycasts, CircleIsHitWhereTheRayEntersItsSphere) {
  auto* circle = Circle("Circle", 0, 0, 1);
  ExpectRays(*circle, {
                          {"at the centre", {{-5, 0, 0}, {1, 0, 0}}, true, {-1, 0, 0}},
                          {"with a long direction", {{-5, 0, 0}, {4, 0, 0}}, true, {-1, 0, 0}},
                          {"pointing away", {{-5, 0, 0}, {-1, 0, 0}}, false, {}},
                          {"passing by", {{-5, 0, 1.5f}, {1, 0, 0}}, false, {}},
                          {"from inside", {{0.2f, 0, 0}, {1, 0, 0}}, false, {}},
                          {"from above, down", {{0, 5, 0}, {0, -1, 0}}, true, {0, 1, 0}},
                          {"no direction", {{-5, 0, 0}, {0, 0, 0}}, false, {}},
                      });
}

TEST_F(Raycasts, BoxIsHitWhereTheRayEntersItOnThePlane) {
  // 2 x 2 at the origin.
  auto* box = Box("Box", 0, 0, 2, 2);
  ExpectRays(*box, {
                       {"straight at the centre", {{-5, 0, 0}, {1, 0, 0}}, true, {-1, 0, 0}},
                       {"at the centre from a corner", {{-5, 0, -5}, {1, 0, 1}}, true, {-1, 0, -1}},
                       {"pointing away", {{-5, 0, 0}, {-1, 0, 0}}, false, {}},
                       {"parallel to an edge, past it", {{-5, 0, 1.5f}, {1, 0, 0}}, false, {}},
                       {"along the first segment's line, inside", {{-5, 0, 0.5f}, {1, 0, 0}}, true, {-1, 0, 0.5f}},
                       {"from inside misses", {{0.5f, 0, 0}, {1, 0, 0}}, false, {}},
                       {"height is kept on the ray", {{-5, 3, 0}, {1, -0.2f, 0}}, true, {-1, 2.2f, 0}},
                       {"straight down onto it", {{0, 5, 0}, {0, -1, 0}}, false, {}},
                       {"behind the origin", {{5, 0, 0}, {1, 0, 0}}, false, {}},
                   });
}

TEST_F(Raycasts, TurnedBoxIsHitOnItsTurnedFaces) {
  auto* box = Box("Box", 10, 0, 2, 2, 45);
  const float corner = 10.0f - std::sqrt(2.0f);
  ExpectRays(*box, {
                       {"at the corner that now points at -x", {{0, 0, 0}, {1, 0, 0}}, true, {corner, 0, 0}},
                       {"past the diamond", {{0, 0, 1.5f}, {1, 0, 0}}, false, {}},
                   });
}

// The brute-force side: points along the projected ray, each tested
// against the box in its own frame (position, turn about the vertical and
// scale undone), grown or shrunk by a margin to tell clear cases apart.
struct BoxFrame {
  Vector3 centre;
  float yaw;
  float halfX;  // world half sizes
  float halfZ;
  bool Inside(float x, float z, float margin) const {
    const Vector3 local =
        brio::engine::Quaternion::AngleAxis(-yaw, Vector3::up()) * Vector3{x - centre.x, 0, z - centre.z};
    return std::fabs(local.x) <= halfX + margin && std::fabs(local.z) <= halfZ + margin;
  }
};

TEST_F(Raycasts, BoxRayAgreesWithBruteForceSamplingOnRandomRays) {
  std::mt19937 random(2024);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  constexpr float kStepAlong = 0.004f;  // planar distance between samples
  constexpr float kMargin = 0.01f;
  int clearHits = 0, clearMisses = 0;
  for (int scene = 0; scene < 40; ++scene) {
    const float sx = 1.0f + 3.0f * std::fabs(unit(random));
    const float sz = 1.0f + 3.0f * std::fabs(unit(random));
    const float yaw = 180 * unit(random);
    const float scaleX = 1.0f + 0.5f * std::fabs(unit(random));
    auto* box = Box("Box" + std::to_string(scene), 4 * unit(random), 4 * unit(random), sx, sz, yaw);
    box->transform().set_localScale({scaleX, 1, 1});
    box->ReComputeBound();
    const BoxFrame frame{box->position(), yaw, 0.5f * sx * scaleX, 0.5f * sz};
    for (int r = 0; r < 50; ++r) {
      // Origins well outside the box, any direction (height included).
      const float angle = 3.14159265f * unit(random);
      const Vector3 origin{frame.centre.x + 12 * std::cos(angle), 3 * unit(random), frame.centre.z + 12 * std::sin(angle)};
      // Aimed near the box, so that hits, misses and grazes all come up.
      const Vector3 direction{frame.centre.x + 4 * unit(random) - origin.x, 2 * unit(random),
                              frame.centre.z + 4 * unit(random) - origin.z};
      const float planar = std::sqrt(direction.x * direction.x + direction.z * direction.z);
      if (planar < 1e-2f) continue;
      // First sample inside the shrunk box (clearly in) and inside the grown one.
      float firstIn = -1, firstNear = -1;
      for (float along = 0; along < 24 && firstIn < 0; along += kStepAlong) {
        const float t = along / planar;
        const float x = origin.x + t * direction.x, z = origin.z + t * direction.z;
        if (firstNear < 0 && frame.Inside(x, z, kMargin)) firstNear = along;
        if (frame.Inside(x, z, -kMargin)) firstIn = along;
      }
      Vector3 point;
      const bool hit = box->Raycast({origin, direction}, point);
      if (firstIn >= 0) {
        ASSERT_TRUE(hit) << "scene " << scene << " ray " << r;
        const float t = std::fabs(direction.x) > std::fabs(direction.z) ? (point.x - origin.x) / direction.x
                                                                         : (point.z - origin.z) / direction.z;
        EXPECT_GE(t * planar, firstNear - kStepAlong) << "scene " << scene << " ray " << r;
        EXPECT_LE(t * planar, firstIn + 1e-3f) << "scene " << scene << " ray " << r;
        EXPECT_NEAR(point.y, origin.y + t * direction.y, 1e-3f);
        ++clearHits;
      } else if (firstNear < 0) {
        EXPECT_FALSE(hit) << "scene " << scene << " ray " << r;
        EXPECT_EQ(point, Vector3::zero());
        ++clearMisses;
      }
    }
  }
  // The random rays must have tried both sides in earnest.
  EXPECT_GT(clearHits, 100);
  EXPECT_GT(clearMisses, 100);
}

}  // namespace
