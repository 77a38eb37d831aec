// The pointer input components and their views under injected pointer
// input, frame by frame: drags with their deltas, the joystick at its rim,
// press areas, the page selector at its ends, and the sprite rectangle
// passed to the shader.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <brio/engine/time.h>
#include <brio/engine/ui/button.h>
#include <brio/engine/ui/graphic.h>
#include <brio/engine/ui/image.h>
#include <brio/engine/ui/input.h>
#include <brio/engine/ui/pointer_router.h>
#include <brio/engine/ui/text.h>
#include <brio/engine/ui/ui_mesh.h>
#include <brio/ui/drag.h>
#include <brio/ui/footer.h>
#include <brio/ui/joystick.h>
#include <brio/ui/point_click.h>
#include <brio/ui/sprite_rect_to_uv12.h>
#include "ui/view_host.h"

namespace brio::test {
namespace {

using engine::Input;
using engine::Vector2;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test builds a small screen from template text, injects pointer or direction input, and
// calls Step to run the frame that delivers it. The named handlers of the views leave lines in
// Heard(), which keeps growing until cleared, so a test clears it wherever it wants to see only
// later reports. State is then read back from the components by path. Positions are screen
// coordinates with y upwards and the screen's centre at (500, 500), so an object's centre is that
// point plus its anchoredPosition.
class PointerInputTest : public ViewHostTest {};

TEST_F(PointerInputTest, ADragOverADragSurfaceDeliversBeginDragAndEndWithTheDeltas) {
  Screen(R"(object "Pad" {
    component RectTransform { sizeDelta: [400, 400] }
    component Image { }
    component Drag { }
    component ViewDrag { FunOnDragBegin: "OnDragBegin", FunOnDrag: "OnDragMove", FunOnDragEnd: "OnDragEnd" }
  })");
  auto* drag = Get<Drag>("Pad");
  std::vector<Vector2> deltas;
  // One listener serves all three events and ignores the position passed to it. It reads delta()
  // while the event is being raised, which shows the value a handler would see at that moment.
  for (auto* event : {&drag->onBeginDrag, &drag->onDrag, &drag->onEndDrag}) {
    event->AddListener([&](Vector2) { deltas.push_back(drag->delta()); });
  }
  Input::PointerDown(0, {500, 500});
  Input::PointerMove(0, {505, 500});  // below the drag threshold: nothing yet
  Step();
  EXPECT_THAT(Heard(), IsEmpty());
  // The move at 505 was too short to start a drag but still became the previous position, so the
  // delta here is 520 - 505 = 15, not the 20 travelled since the press.
  Input::PointerMove(0, {520, 500});
  Step();
  Input::PointerMove(0, {560, 530});
  // Move and release share a frame and are still handled in order. The drag carries (560 - 520,
  // 530 - 500) = (40, 30); the release comes at the same point, so the end has a delta of zero.
  Input::PointerUp(0, {560, 530});
  Step();
  EXPECT_THAT(Heard(),
              ElementsAre("begin Pad (520, 500)", "drag Pad (520, 500)", "drag Pad (560, 530)", "end Pad (560, 530)"));
  EXPECT_THAT(deltas, ElementsAre(Vector2{15, 0}, Vector2{15, 0}, Vector2{40, 30}, Vector2{0, 0}));
}

class JoystickTest : public ViewHostTest {
 protected:
  // The stick's area spans 100 to 500 on both axes; its base rests at (300, 300).
  JoystickTest() {
    // Base and Knob take no raycasts, so a press on them reaches the stick's own image. The knob
    // is a child of the base, which makes its anchoredPosition the offset from the base's centre.
    Screen(R"(object "Stick" {
      component RectTransform { anchoredPosition: [-200, -200], sizeDelta: [400, 400] }
      component Image { }
      component Joystick { handle: *knob, background: *base, radius: 50 }
      component ViewJoystick { }
      object "Base" {
        component RectTransform &base { sizeDelta: [150, 150] }
        component Image { raycastTarget: false }
        object "Knob" { component RectTransform &knob { sizeDelta: [60, 60] } component Image { raycastTarget: false } }
      }
    })");
    stick = Get<Joystick>("Stick");
  }
  Joystick* stick = nullptr;
};

TEST_F(JoystickTest, TheKnobStopsAtTheRimAndMovesAreReportedEveryFrameWhileHeld) {
  Input::PointerDown(0, {250, 280});
  Step();
  EXPECT_THAT(Heard(), ElementsAre("begin Stick (0, 0)", "move Stick (0, 0)"));
  EXPECT_EQ(CentreOf("Stick/Base"), (Vector2{250, 280}));  // the base comes to the finger
  Heard().clear();
  Input::PointerMove(0, {330, 280});  // 80 to the right
  Step();
  // The finger is 80 from the base but the radius is 50, so the knob stays at 50 and the axis is
  // 50 / 50 = 1.
  EXPECT_EQ(Get<engine::RectTransform>("Stick/Base/Knob")->anchoredPosition(), (Vector2{50, 0}));
  EXPECT_EQ(stick->Axis(), (Vector2{1, 0}));
  Step();  // held without moving: still reported
  EXPECT_THAT(Heard(), ElementsAre("move Stick (1, 0)", "move Stick (1, 0)"));
  Heard().clear();
  Input::PointerMove(0, {250, 310});  // 30 up from the base
  Step();
  EXPECT_NEAR(stick->Axis().x, 0.0f, 1e-6f);
  // Inside the rim the axis is the offset over the radius: (310 - 280) / 50 = 0.6. The division is
  // not exact in float, hence the tolerance.
  EXPECT_NEAR(stick->Axis().y, 0.6f, 1e-6f);
  // A second finger is ignored, also when it comes up.
  Input::PointerDown(1, {450, 150});
  // The second finger starts at (450, 150), inside the stick's area, so it is ignored because
  // another pointer holds the stick and not because it missed.
  Input::PointerMove(1, {480, 150});
  Input::PointerUp(1, {480, 150});
  Step();
  EXPECT_TRUE(stick->draging);
  EXPECT_EQ(CentreOf("Stick/Base"), (Vector2{250, 280}));
  Heard().clear();
  Input::PointerUp(0, {250, 310});
  Step();
  // The release frame reports the end alone, without a last move, and the axis is already back at
  // zero when the end is raised.
  EXPECT_THAT(Heard(), ElementsAre("end Stick (0, 0)"));
  EXPECT_EQ(CentreOf("Stick/Base"), (Vector2{300, 300}));
  EXPECT_EQ(Get<engine::RectTransform>("Stick/Base/Knob")->anchoredPosition(), (Vector2{0, 0}));
  EXPECT_FALSE(stick->draging);
}

TEST_F(JoystickTest, DisablingTheStickReleasesIt) {
  Input::PointerDown(0, {250, 280});
  Input::PointerMove(0, {200, 280});
  Step();
  Heard().clear();
  // No Step follows: switching the component off has to raise the end, re-centre the base and
  // clear the axis before the call returns. Otherwise a stick disabled in mid-drag would stay
  // deflected.
  stick->set_enabled(false);
  EXPECT_THAT(Heard(), ElementsAre("end Stick (0, 0)"));
  EXPECT_EQ(CentreOf("Stick/Base"), (Vector2{300, 300}));
  EXPECT_EQ(stick->Axis(), (Vector2{0, 0}));
}

TEST_F(PointerInputTest, APressAreaReportsDownAndUpAndFadesToItsPressedLook) {
  Screen(R"(object "Press" {
    component RectTransform { anchoredPosition: [300, -300], sizeDelta: [100, 100] }
    component Image &look { }
    component PointClick { targetGraphic: *look, fadeDuration: 0.25 }
    component ViewPointClick { FunOnDown: "OnDown", FunOnUp: "OnUp" }
  })");
  auto* press = Get<PointClick>("Press");
  auto* look = Get<engine::Image>("Press");
  // The area is centred at (800, 200) and spans 750 to 850 by 150 to 250, so both the press and
  // the release fall inside it.
  Input::PointerDown(0, {810, 190});
  Step();
  EXPECT_THAT(Heard(), ElementsAre("down Press (810, 190)"));
  EXPECT_EQ(press->visualState(), engine::VisualState::Pressed);
  EXPECT_NE(look->tint(), press->pressedColor);  // on its way, not there at once
  // The 0.25 s fade is unfinished after the first frame and has reached the pressed colour by the
  // end of this second one.
  Step();
  EXPECT_EQ(look->tint(), press->pressedColor);
  Input::PointerUp(0, {812, 192});
  Step();
  EXPECT_THAT(Heard(), ElementsAre("down Press (810, 190)", "up Press (812, 192)"));
  EXPECT_EQ(press->visualState(), engine::VisualState::Normal);
}

class FooterTest : public ViewHostTest {
 protected:
  // The two step buttons lie inside the footer's own rectangle, centred at (350, 800) and (650,
  // 800), and point back at it with mode -1 and 1. Whatever was reported while the screen was
  // built is dropped, so a test hears only what it causes.
  FooterTest() {
    Screen(R"(object "Pages" {
      component RectTransform { anchoredPosition: [0, 300], sizeDelta: [400, 100] }
      component Image { }
      component Footer &footer { options: ["one", "two", "three"], TextContent: *content, ButtonLast: *last, ButtonNext: *next }
      component ViewFooter { FunOnFooterValueChange: "OnFooterChange" }
      object "Content" { component RectTransform { sizeDelta: [200, 80] } component RichText &content { raycastTarget: false } }
      object "Last" {
        component RectTransform { anchoredPosition: [-150, 0], sizeDelta: [80, 80] }
        component Image { }
        component Button &last { }
        component FooterControl { page: *footer, mode: -1 }
      }
      object "Next" {
        component RectTransform { anchoredPosition: [150, 0], sizeDelta: [80, 80] }
        component Image { }
        component Button &next { }
        component FooterControl { page: *footer, mode: 1 }
      }
    })");
    footer = Get<Footer>("Pages");
    Heard().clear();
  }
  std::string Content() const { return Get<engine::RichText>("Pages/Content")->text; }
  bool LastWorks() const { return Get<engine::Button>("Pages/Last")->interactable(); }
  bool NextWorks() const { return Get<engine::Button>("Pages/Next")->interactable(); }
  void Tap(const std::string& path) {
    Input::Tap(0, CentreOf(path));
    Step();
  }
  Footer* footer = nullptr;
};

TEST_F(FooterTest, TheStepButtonsStopAtBothEndsAndStillReportTheValue) {
  EXPECT_EQ(Content(), "one");
  EXPECT_FALSE(LastWorks());
  EXPECT_TRUE(NextWorks());
  Tap("Pages/Next");
  Tap("Pages/Next");
  EXPECT_EQ(Content(), "three");
  EXPECT_FALSE(NextWorks());
  EXPECT_TRUE(LastWorks());
  // The value is already 2, the last index of three options, so the step is cut back to 2 and the
  // second "footer Pages 2" below comes from this call.
  footer->Step(1, true);  // past the end: stays, and says so
  EXPECT_EQ(footer->value(), 2);
  EXPECT_FALSE(NextWorks());
  Tap("Pages/Last");
  Tap("Pages/Last");
  // The value is 0 and the Last button is off by now, yet the tap still reaches the footer and
  // reports 0 once more. That accounts for the repeated final entry.
  Tap("Pages/Last");
  EXPECT_EQ(footer->value(), 0);
  EXPECT_EQ(Content(), "one");
  EXPECT_THAT(Heard(), ElementsAre("footer Pages 1", "footer Pages 2", "footer Pages 2", "footer Pages 1",
                                   "footer Pages 0", "footer Pages 0"));
}

TEST_F(FooterTest, ValuesAndOptionsSetByCodeRaiseNothing) {
  footer->set_value(0);
  footer->set_value(2);
  EXPECT_EQ(Content(), "three");
  // The removed option is the selected last one. Index 2 no longer exists, so the value falls back
  // to 1 and the content follows it.
  footer->RemoveOption("three");
  EXPECT_EQ(footer->value(), 1);
  EXPECT_EQ(Content(), "two");
  // The new option goes to the end, giving one, two, four. Value 1 is no longer the last index, so
  // Next works again.
  footer->AddOption("four");
  EXPECT_TRUE(NextWorks());
  footer->RemoveAllOptions();
  EXPECT_EQ(footer->value(), 0);
  EXPECT_EQ(Content(), "");
  EXPECT_FALSE(LastWorks());
  EXPECT_FALSE(NextWorks());
  EXPECT_THAT(Heard(), IsEmpty());
  // A footer that cannot be used keeps its step buttons off.
  footer->AddOption("a");
  footer->AddOption("b");
  footer->set_interactable(false);
  // A step of 0 leaves the value where it is. At value 0 of two options Next would normally work,
  // so it is off here only because the footer is not interactable.
  footer->Step(0, false);
  EXPECT_FALSE(NextWorks());
}

TEST_F(FooterTest, DirectionsStepAtMostOncePerFifthOfASecond) {
  // Directions go to the selected object, so the footer has to be selected before it can react to
  // them.
  engine::PointerRouter::set_selected(At("Pages"));
  Input::Move(engine::MoveDirection::Right);
  Step(0.1f);
  Input::Move(engine::MoveDirection::Right);  // 0.1 s later: too soon
  Step(0.1f);
  Input::Move(engine::MoveDirection::Up);
  // Counted from the start, the first Right lands at 0.1 s, the second at 0.2 s and Up at 0.45 s.
  // The next Right comes at 0.55 s, only 0.1 s after Up, and is dropped.
  Step(0.25f);
  Input::Move(engine::MoveDirection::Right);  // the up move counted as a step in time
  Step(0.1f);
  EXPECT_THAT(Heard(), ElementsAre("footer Pages 1"));
  Step(0.25f);
  engine::Time::set_timeScale(0.0f);  // real time, not game time
  Input::Move(engine::MoveDirection::Right);
  Step(0.25f);
  Input::Move(engine::MoveDirection::Left);
  Step(0.25f);
  EXPECT_THAT(Heard(), ElementsAre("footer Pages 1", "footer Pages 2", "footer Pages 1"));
  // Not interactable: the direction moves the selection as for any selectable.
  footer->set_interactable(false);
  // Selected afresh so that the move starts from the footer. Right then goes to the neighbour
  // Next, and the value stays 1.
  engine::PointerRouter::set_selected(At("Pages"));
  Input::Move(engine::MoveDirection::Right);
  Step(0.25f);
  EXPECT_EQ(engine::PointerRouter::selected(), At("Pages/Next"));
  EXPECT_EQ(footer->value(), 1);
}

TEST_F(PointerInputTest, ASpritesAtlasRectangleGoesIntoTheSecondAndThirdCoordinateSets) {
  Screen(R"(object "Icon" {
    component RectTransform { sizeDelta: [64, 128] }
    component Image { sprite: { texture: asset "Assets/UI/Atlas.png", rect: [64, 128, 64, 128] } }
    component SpriteRectToUV12 { }
  })");
  auto* image = Get<engine::Image>("Icon");
  engine::UIMesh mesh;
  engine::BuildMesh(*image, {512, 512}, mesh);
  ASSERT_EQ(mesh.vertices.size(), 4u);
  for (const engine::UIVertex& vertex : mesh.vertices) {
    // The rectangle is x, y, width, height in pixels. Over a 512 texture its lower corner is 64 /
    // 512 = 0.125 and 128 / 512 = 0.25, its upper corner 128 / 512 = 0.25 and 256 / 512 = 0.5. All
    // four vertices carry both corners, while uv0 differs from vertex to vertex.
    EXPECT_EQ(vertex.uv1, (engine::Vector4{0.125f, 0.25f, 0, 0}));
    EXPECT_EQ(vertex.uv2, (engine::Vector4{0.25f, 0.5f, 0, 0}));
  }
  EXPECT_EQ(mesh.vertices[0].uv0, (engine::Vector4{0.125f, 0.25f, 0, 0}));
  EXPECT_EQ(mesh.vertices[2].uv0, (engine::Vector4{0.25f, 0.5f, 0, 0}));
  // Without the texture's size, or switched off, it leaves the mesh alone.
  engine::BuildMesh(*image, {0, 0}, mesh);
  EXPECT_EQ(mesh.vertices[0].uv1, (engine::Vector4{}));
  // The texture's size is passed again for the next build, so the empty set can only come from the
  // component being off.
  Get<SpriteRectToUV12>("Icon")->set_enabled(false);
  engine::BuildMesh(*image, {512, 512}, mesh);
  EXPECT_EQ(mesh.vertices[0].uv2, (engine::Vector4{}));
}

}  // namespace
}  // namespace brio::test
