// Pairwise tests and bounds of the 2D shapes.
#include <gtest/gtest.h>

#include <brio/collision/collider_circle.h>
#include <brio/collision/collider_obb.h>
#include <brio/engine/scene_object.h>
#include "collision/collision_fixture.h"

namespace {

using brio::Collider2D;
using brio::ColliderCircle;
using brio::ColliderOBB;
using brio::ECollider2DShape;
using brio::engine::Rect;
using brio::engine::Vector3;

// Builds circles and boxes with known sizes, turns and scales, and compares their overlap answers,
// corners and bounds with values worked out by hand. Overlap cases go through Meet, which
// refreshes both shapes and asks each about the other. Shapes from earlier cases stay in the
// scene, which is harmless to the result because Meet compares only the pair it is given.
class Shapes : public brio::test::CollisionTest {
 protected:
  // Both ways round, with fresh bounds (as the pass would have them).
  static bool Meet(Collider2D& a, Collider2D& b) {
    a.ReComputeBound();
    b.ReComputeBound();
    bool ab = a.IsIntersect(b);
    // A one-sided answer fails here even when the side returned to the caller matches the expected
    // value.
    EXPECT_EQ(ab, b.IsIntersect(a)) << a.name() << " / " << b.name() << " depends on who asks";
    return ab;
  }
};

TEST_F(Shapes, CirclesMeetWhenCloserThanTheirRadiiAndNotWhenTouching) {
  struct Case {
    const char* what;
    float distance;
    float ra;
    float rb;
    bool meet;
  };
  // The rule is distance < ra + rb, strictly: 3 < 1 + 2 is false, 2.999 < 3 is true, and two
  // points on one spot give 0 < 0, so they do not meet.
  const Case cases[] = {
      {"touching", 3.0f, 1.0f, 2.0f, false},
      {"a hair closer", 2.999f, 1.0f, 2.0f, true},
      {"radius 0 on the same spot", 0.0f, 0.0f, 0.0f, false},
      {"radius 0 inside another", 0.5f, 0.0f, 1.0f, true},
  };
  for (const Case& c : cases) {
    auto* a = Circle(std::string("A ") + c.what, 0, 0, c.ra);
    auto* b = Circle(std::string("B ") + c.what, 0, c.distance, c.rb);
    EXPECT_EQ(Meet(*a, *b), c.meet) << c.what;
  }
}

TEST_F(Shapes, CircleAgainstTurnedBoxUsesOnlyTheTurnAboutTheVertical) {
  // A box 4 long on x, 1 on z, at the origin; a circle of radius 0.5.
  struct Case {
    const char* what;
    Vector3 euler;
    float cx;
    float cz;
    bool meet;
  };
  // The box's half sizes are 2 and 0.5, so unturned its end is reached below x = 2.5 and its side
  // below z = 1. Turned 45, its long axis runs towards (+x, -z): (1.6, -1.6) lies 2.26 along it,
  // 0.26 past the end and within the radius, while (1.9, 1.9) lies 2.69 out on the short axis.
  const Case cases[] = {
      {"0: along x, near its end", {0, 0, 0}, 2.4f, 0.0f, true},
      {"0: beside its long side", {0, 0, 0}, 0.0f, 1.1f, false},
      {"0: exactly touching the side", {0, 0, 0}, 0.0f, 1.0f, false},
      {"90: extents swap, now along z", {0, 90, 0}, 0.0f, 2.4f, true},
      {"90: x end is gone", {0, 90, 0}, 2.4f, 0.0f, false},
      {"45: off the diagonal's corner", {0, 45, 0}, 1.9f, 1.9f, false},
      {"45: along the turned axis", {0, 45, 0}, 1.6f, -1.6f, true},
      {"tilted 60 about x: still full length", {60, 0, 0}, 2.4f, 0.0f, true},
      {"tilted 80 about z: the test ignores the tilt", {0, 0, 80}, 2.4f, 0.0f, true},
  };
  for (const Case& c : cases) {
    auto* box = Box(std::string("Box ") + c.what, 0, 0, 4, 1);
    // Set on the transform because the yaw given to Box cannot express the tilts about x and z.
    box->transform().set_eulerDegrees(c.euler);
    auto* circle = Circle(std::string("Circle ") + c.what, c.cx, c.cz, 0.5f);
    EXPECT_EQ(Meet(*box, *circle), c.meet) << c.what;
  }
}

TEST_F(Shapes, BoxesMeetBySeparatingAxesAndTouchingCounts) {
  struct Case {
    const char* what;
    float bx;
    float bz;
    float yawB;
    Vector3 tiltA;
    bool meet;
  };
  // A: 2 x 2 at the origin; B: 2 x 2 at (bx, bz) turned by yawB.
  const Case cases[] = {
      {"edges touching", 2.0f, 0.0f, 0.0f, {}, true},
      {"a gap", 2.01f, 0.0f, 0.0f, {}, false},
      {"corner of B turned 45 into A", 2.3f, 0.0f, 45.0f, {}, true},
      {"turned 45, just clear", 2.5f, 0.0f, 45.0f, {}, false},
      {"turned 90 is the same square", 2.0f, 0.0f, 90.0f, {}, true},
      {"A tilted 80 about z shrinks on x", 1.5f, 0.0f, 0.0f, {0, 0, 80}, false},
      {"A tilted 80 about z, overlapping", 1.1f, 0.0f, 0.0f, {0, 0, 80}, true},
  };
  // Unlike circles, edges at exactly 1 + 1 = 2 meet. Turned 45, B reaches 1.414 towards A, so the
  // limit is 2.414, between 2.3 and 2.5. Here a tilt does count: at 80 degrees A's half width is
  // cos 80 = 0.17, so the limit drops to 1.17, between 1.1 and 1.5.
  for (const Case& c : cases) {
    auto* a = Box(std::string("A ") + c.what, 0, 0, 2, 2);
    a->transform().set_eulerDegrees(c.tiltA);
    auto* b = Box(std::string("B ") + c.what, c.bx, c.bz, 2, 2, c.yawB);
    EXPECT_EQ(Meet(*a, *b), c.meet) << c.what;
  }
}

TEST_F(Shapes, ScaleGrowsRadiusByXAndBoxByXAndZ) {
  auto* circle = Circle("Circle", 10, 0, 1);
  circle->transform().set_localScale({2, 5, 7});
  auto* box = Box("Box", 0, 0, 2, 1);
  box->transform().set_localScale({3, 9, 2});
  circle->ReComputeBound();
  box->ReComputeBound();
  EXPECT_FLOAT_EQ(circle->radis(), 2.0f);
  // The Rect's y and height hold world z. The radius takes only the x scale, 1 * 2, so z spans -2
  // to 2 despite the z scale of 7.
  EXPECT_EQ(circle->boundry(), (Rect{8, -2, 4, 4}));
  EXPECT_EQ(box->boundry(), (Rect{-3, -1, 6, 2}));
  // The scaled box reaches x = 3; the circle's left edge is at 8.
  EXPECT_FALSE(Meet(*box, *circle));
  // The left edge moves to 4.9 - 2 = 2.9, just inside the box's 3.
  circle->transform().set_position({4.9f, 0, 0});
  EXPECT_TRUE(Meet(*box, *circle));
}

TEST_F(Shapes, BoxCornersFollowTheTableAndBoundsEncloseThem) {
  auto* box = Box("Box", 1, 2, 2, 4, 90);
  box->ReComputeBound();
  // Turned 90 about the vertical: local +z points to world +x.
  const Vector3 expected[4] = {{3, 0, 3}, {3, 0, 1}, {-1, 0, 3}, {-1, 0, 1}};
  // The order in local signs is (-x, +z), (+x, +z), (-x, -z), (+x, -z). For the first, local (-1,
  // 2) turns into an offset of (2, 1), which added to the centre (1, 2) gives (3, 3).
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(box->vertexs[i].x, expected[i].x, 1e-5f) << i;
    EXPECT_NEAR(box->vertexs[i].z, expected[i].z, 1e-5f) << i;
  }
  Rect bounds = box->boundry();
  EXPECT_NEAR(bounds.x, -1, 1e-5f);
  EXPECT_NEAR(bounds.y, 1, 1e-5f);
  EXPECT_NEAR(bounds.width, 4, 1e-5f);
  EXPECT_NEAR(bounds.height, 2, 1e-5f);
}

TEST_F(Shapes, ShapeTagsAndTheBaseClassAnswerNothing) {
  auto* object = brio::engine::SceneObject::Create("Plain");
  auto* plain = object->Attach<Collider2D>();
  auto* circle = Circle("Circle", 0, 0, 5);
  EXPECT_EQ(plain->GetShape(), ECollider2DShape::None);
  EXPECT_EQ(circle->GetShape(), ECollider2DShape::Circle);
  EXPECT_EQ(Box("Box", 0, 0, 1, 1)->GetShape(), ECollider2DShape::OBB);
  // The circle is the one asked, so it must cope with a partner that has no shape.
  EXPECT_FALSE(circle->IsIntersect(*plain));
  EXPECT_EQ(plain->boundry(), Rect{});
  // Starts nonzero so that the zero expected below can only come from Raycast clearing it on a
  // miss.
  Vector3 point{1, 2, 3};
  EXPECT_FALSE(plain->Raycast({{0, 0, -5}, {0, 0, 1}}, point));
  EXPECT_EQ(point, Vector3::zero());
}

}  // namespace
