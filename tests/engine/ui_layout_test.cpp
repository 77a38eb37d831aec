// Rectangles of the UI: layout inside the parent, offsets, corners, how
// positions follow resizing and moves, templates, and screen points onto
// a rectangle's plane with and without a camera.
#include <gtest/gtest.h>

#include <brio/engine/screen.h>
#include <brio/engine/spawn.h>
#include <brio/engine/template.h>
#include <brio/engine/ui/canvas.h>
#include <brio/engine/ui/rect_transform.h>
#include <brio/testing/engine_fixture.h>
#include "support/expect_near.h"

namespace brio::test {
namespace {

using engine::Rect;
using engine::RectTransform;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

class UILayoutTest : public EngineFixture {
 protected:
  // Sets the screen before a test body runs, because an overlay canvas takes its rectangle from
  // the screen size.
  UILayoutTest() { engine::Screen::set_size(1080, 1920); }

  // A 400 x 200 parent rectangle (pivot in the middle) with one child rectangle.
  RectTransform* Child(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 sizeDelta, Vector2 anchored) {
    // Each call builds a new pair and points `parent` at the new one, so table cases don't inherit
    // settings from each other.
    parent = SceneObject::Create("Parent")->Attach<RectTransform>();
    parent->set_sizeDelta({400, 200});
    RectTransform* child = SceneObject::Create("Child", &parent->sceneObject())->Attach<RectTransform>();
    child->set_anchorMin(anchorMin);
    child->set_anchorMax(anchorMax);
    child->set_pivot(pivot);
    child->set_sizeDelta(sizeDelta);
    child->set_anchoredPosition(anchored);
    return child;
  }
  static SceneObject* SpawnText(const std::string& text) { return engine::Spawn(engine::ParseTemplate(text, "ui.tmpl")); }

  // Null until Child() has run; tests that spawn from text don't use it.
  RectTransform* parent = nullptr;
};

TEST_F(UILayoutTest, AnchorsPivotAndSizePlaceTheRectangleInItsParent) {
  // `rect` is measured from the child's own pivot, `local` from the parent's pivot to the child's,
  // and the offsets from the anchors to the child's lower-left and upper-right corners.
  struct Case {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
    Rect rect;
    Vector2 local;
    Vector2 offsetMin, offsetMax;
  };
  // Size is the anchored span of the parent plus sizeDelta: the stretched case gives 400 - 20 =
  // 380 by 200 - 10 = 190. Position is the anchor point plus the anchored position: the upper-left
  // corner lies at (-200, 100), so (5, -5) puts the pivot at (-195, 95). With its pivot at the
  // top, that 80 x 40 rectangle reaches down to 95 - 40 = 55, which is 45 below the anchor.
  const Case cases[] = {
      {"fixed size in the middle", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, 20},
       {-50, -25, 100, 50}, {10, 20}, {-40, -5}, {60, 45}},
      {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -10}, {0, 0}, {-190, -95, 380, 190}, {0, 0},
       {10, 5}, {-10, -5}},
      {"pinned to the upper-left corner", {0, 1}, {0, 1}, {0, 1}, {80, 40}, {5, -5}, {0, -40, 80, 40}, {-195, 95},
       {5, -45}, {85, -5}},
      {"a bar along the bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {0, 10}, {-200, 0, 400, 30}, {0, -90},
       {0, 10}, {0, 40}},
  };
  for (const Case& c : cases) {
    // Names the case in every failure below, since all cases share the same checks.
    SCOPED_TRACE(c.what);
    RectTransform* child = Child(c.anchorMin, c.anchorMax, c.pivot, c.sizeDelta, c.anchored);
    EXPECT_EQ(child->rect(), c.rect);
    Vector3 local = child->transform().localPosition();
    EXPECT_EQ((Vector2{local.x, local.y}), c.local);
    EXPECT_EQ(child->anchoredPosition(), c.anchored);
    EXPECT_EQ(child->offsetMin(), c.offsetMin);
    EXPECT_EQ(child->offsetMax(), c.offsetMax);
  }
}

TEST_F(UILayoutTest, ZeroOffsetsFillTheParentAndCornersFollowTheTransforms) {
  // Starts from an odd size and position, so that zero offsets have to change both: the offsets
  // are (27, -39) and (-3, 31) before the writes.
  RectTransform* child = Child({0, 0}, {1, 1}, {0.5f, 0.5f}, {-30, 70}, {12, -4});
  child->set_offsetMin({0, 0});
  child->set_offsetMax({0, 0});
  EXPECT_EQ(child->rect(), (Rect{-200, -100, 400, 200}));
  EXPECT_EQ(child->sizeDelta(), Vector2::zero());
  EXPECT_EQ(child->anchoredPosition(), Vector2::zero());
  parent->transform().set_localPosition({1000, 500, 3});
  parent->transform().set_localScale({2, 2, 1});
  // The order is lower-left, upper-left, upper-right, lower-right. With scale 2 around (1000,
  // 500), the left edge is 1000 - 2 * 200 = 600 and the bottom is 500 - 2 * 100 = 300.
  auto corners = child->GetWorldCorners();
  ExpectNear(corners[0], {600, 300, 3});
  ExpectNear(corners[1], {600, 700, 3});
  ExpectNear(corners[2], {1400, 700, 3});
  ExpectNear(corners[3], {1400, 300, 3});
}

TEST_F(UILayoutTest, ChildrenKeepTheirAnchoredPlaceWhenTheirParentIsResized) {
  RectTransform* top = Child({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {100, 20}, {0, -10});
  SceneObject* grandchild = SceneObject::Create("Label", &top->sceneObject());
  RectTransform* label = grandchild->Attach<RectTransform>();
  label->set_anchorMin({1, 0});
  label->set_anchorMax({1, 0});
  label->set_anchoredPosition({-5, 5});
  // The parent's top edge is 100 above its pivot, and the anchored position takes off 10.
  EXPECT_EQ(top->transform().localPosition().y, 90.0f);
  // Both levels change before anything is read: the parent grows in height, and `top` grows in
  // width, which moves the corner the label is anchored to.
  parent->set_sizeDelta({400, 600});
  top->set_sizeDelta({300, 20});
  // Read through the Transform after a rectangle read brought it up to date.
  EXPECT_EQ(top->anchoredPosition(), (Vector2{0, -10}));
  // The top edge is now at 300, again less 10.
  EXPECT_EQ(top->transform().localPosition().y, 290.0f);
  EXPECT_EQ(label->anchoredPosition(), (Vector2{-5, 5}));
  // The right edge of `top` went from 50 to 150 when it became 300 wide, and the label stays 5 to
  // the left of it.
  EXPECT_EQ(label->transform().localPosition().x, 145.0f);
}

TEST_F(UILayoutTest, MovesKeepTheAnchoredPositionAndDirectWritesMoveIt) {
  RectTransform* child = Child({1, 1}, {1, 1}, {0.5f, 0.5f}, {10, 10}, {-20, -20});
  // Under another parent with the same local values: the same anchored position.
  RectTransform* other = SceneObject::Create("Other")->Attach<RectTransform>();
  other->set_sizeDelta({100, 100});
  // Passing false keeps local values rather than the world place. For a rectangle the anchored
  // position is what stays, and the local position is worked out anew.
  child->transform().SetParent(&other->transform(), false);
  EXPECT_EQ(child->anchoredPosition(), (Vector2{-20, -20}));
  // The upper-right corner of a 100 x 100 parent is at (50, 50), less 20 each way. Under the first
  // parent the same anchored position meant (180, 80).
  EXPECT_EQ(child->transform().localPosition(), (Vector3{30, 30, 0}));
  // Written through the Transform: the object sits where it was put.
  child->transform().set_localPosition({0, 0, 7});
  // Now the anchored position gives way: local 0 minus the anchor at 50 is -50. Depth has no
  // anchor, so 7 passes through unchanged below.
  EXPECT_EQ(child->anchoredPosition(), (Vector2{-50, -50}));
  EXPECT_EQ(child->anchoredPosition3D(), (Vector3{-50, -50, 7}));
}

TEST_F(UILayoutTest, TemplatesGiveTheAnchoredPositionOrTakeThePosition) {
  SceneObject* root = SpawnText(R"(object "Panel" {
    component RectTransform { sizeDelta: [400, 200] }
    object "Given" {
      position: [1, 2, 3]
      component RectTransform { anchorMin: [1, 1], anchorMax: [1, 1], anchoredPosition: [-10, -10], sizeDelta: [20, 20] }
    }
    object "Taken" {
      position: [1, 2, 3]
      component RectTransform { anchorMin: [1, 1], anchorMax: [1, 1] }
    }
  })");
  auto* given = root->transform().Find("Given")->sceneObject().Find<RectTransform>();
  auto* taken = root->transform().Find("Taken")->sceneObject().Find<RectTransform>();
  EXPECT_EQ(given->anchoredPosition(), (Vector2{-10, -10}));
  // The anchored position decides x and y, as 200 - 10 and 100 - 10, and only z comes from the
  // object's `position`.
  EXPECT_EQ(given->transform().localPosition(), (Vector3{190, 90, 3}));
  // Without an anchoredPosition, x and y of `position` are taken as the anchored position itself.
  // Read as a local position instead, they would give (-199, -98) with this corner anchor.
  EXPECT_EQ(taken->anchoredPosition(), (Vector2{1, 2}));
  // A copy keeps both.
  SceneObject* copy = engine::Clone(*root);
  EXPECT_EQ(copy->transform().Find("Given")->sceneObject().Find<RectTransform>()->anchoredPosition(), (Vector2{-10, -10}));
  EXPECT_EQ(copy->transform().Find("Taken")->sceneObject().Find<RectTransform>()->anchoredPosition(), (Vector2{1, 2}));
}

TEST_F(UILayoutTest, ScreenPointsReachTheRectanglesPlane) {
  SceneObject* root = SpawnText(R"(object "Overlay" {
    component RectTransform { }
    component Canvas { }
    object "Button" { component RectTransform { sizeDelta: [200, 100] } }
  })");
  auto* button = root->transform().Find("Button")->sceneObject().Find<RectTransform>();
  // An empty RectTransform under an overlay canvas gets the size of the 1080 x 1920 screen,
  // centred on its pivot.
  EXPECT_EQ(root->Find<RectTransform>()->rect(), (Rect{-540, -960, 1080, 1920}));
  struct Case {
    Vector2 screen;
    bool inside;
  };
  // The button covers 440 to 640 by 910 to 1010 in pixels. Its upper-right corner (640, 1010)
  // counts as inside, one pixel further right does not, and (540, 900) lies below it. The null
  // camera stands for an overlay, where screen points need no projection.
  for (Case c : {Case{{540, 960}, true}, Case{{640, 1010}, true}, Case{{641, 960}, false}, Case{{540, 900}, false}}) {
    EXPECT_EQ(button->ContainsScreenPoint(c.screen, nullptr), c.inside) << c.screen.x << ", " << c.screen.y;
  }
  // The screen changes size: the overlay follows at the end of the next frame.
  engine::Screen::set_size(1920, 1080);
  Step();
  // The middle of the new screen, a point that lay outside the button at the old size.
  EXPECT_TRUE(button->ContainsScreenPoint({960, 540}, nullptr));

  // A camera canvas faces its camera at the plane distance and fills the view.
  SceneObject* eye = SceneObject::Create("Eye");
  eye->transform().set_position({0, 0, -10});
  auto* camera = eye->Attach<engine::Camera>();
  camera->orthographic = true;
  // This is half the height of the view, so 1080 units cover 1080 pixels and one world unit equals
  // one pixel, which keeps the expected numbers below easy to check.
  camera->orthographicSize = 540;
  SceneObject* seen = SpawnText(R"(object "Seen" {
    component RectTransform { }
    component Canvas { renderMode: 1, planeDistance: 50 }
    object "Button" { component RectTransform { anchoredPosition: [300, 0], sizeDelta: [200, 100] } }
  })");
  // The template can't name a camera that lives outside it, so it is set here; the Step after it
  // places the canvas.
  seen->Find<engine::Canvas>()->worldCamera = camera;
  Step();
  // The camera is at z -10 and looks along +z, so a plane distance of 50 lands at 40.
  ExpectNear(seen->transform().position(), {0, 0, 40});
  auto* far = seen->transform().Find("Button")->sceneObject().Find<RectTransform>();
  Vector3 world;
  // Pixel 1260 is 300 right of the screen's middle at 960, which is where the button is centred.
  ASSERT_TRUE(far->ScreenPointToWorldPoint({1260, 540}, camera, world));
  ExpectNear(world, {300, 0, 40});
  EXPECT_TRUE(far->ContainsScreenPoint({1260, 540}, camera));
  // The middle of the screen hits the plane at x 0, while the button covers 200 to 400.
  EXPECT_FALSE(far->ContainsScreenPoint({960, 540}, camera));
  // Seen edge on, the plane is never met.
  far->transform().set_localEulerDegrees({0, 90, 0});
  EXPECT_FALSE(far->ScreenPointToWorldPoint({1260, 540}, camera, world));
  // A perspective camera looks through the same pixel onto the same spot.
  far->transform().set_localEulerDegrees({0, 0, 0});
  camera->orthographic = false;
  // No Step runs after the switch, so the canvas stays where it was. The pixel is computed from
  // the known world point rather than written down, and the way back through the perspective must
  // return to that point, with a wider tolerance.
  Vector3 pixel = camera->WorldToScreenPoint({300, 0, 40});
  ASSERT_TRUE(far->ScreenPointToWorldPoint({pixel.x, pixel.y}, camera, world));
  ExpectNear(world, {300, 0, 40}, 1e-2f);
}

}  // namespace
}  // namespace brio::test
