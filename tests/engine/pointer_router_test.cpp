// Pointer routing: which element a point hits, the order of pointer events,
// what the pointer is over per touch, selection, directions and keys.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <brio/engine/reflect.h>
#include <brio/engine/screen.h>
#include <brio/engine/spawn.h>
#include <brio/engine/template.h>
#include <brio/engine/ui/canvas.h>
#include <brio/engine/ui/canvas_group.h>
#include <brio/engine/ui/canvas_hit_test.h>
#include <brio/engine/ui/graphic.h>
#include <brio/engine/ui/image.h>
#include <brio/engine/ui/input.h>
#include <brio/engine/ui/pointer_router.h>
#include <brio/testing/engine_fixture.h>

namespace brio::test {
namespace {

using engine::Input;
using engine::PointerEvent;
using engine::PointerRouter;
using engine::SceneObject;
using engine::Vector2;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One log shared by the receivers of a test. As a function-local static it is built on first use
// and outlives each test, so the fixture's constructor has to empty it.
std::vector<std::string>& Heard() {
  static std::vector<std::string> heard;
  return heard;
}

// Hears every pointer event and notes it as "<event> <object>".
class Listener : public engine::Behaviour,
                 public engine::PointerDownReceiver,
                 public engine::PointerUpReceiver,
                 public engine::PointerClickReceiver,
                 public engine::DragReceiver,
                 public engine::SelectReceiver,
                 public engine::MoveReceiver,
                 public engine::TextInputReceiver {
 public:
  bool drags = true;
  void OnPointerDown(const PointerEvent&) override { Note("down"); }
  void OnPointerUp(const PointerEvent&) override { Note("up"); }
  void OnPointerClick(const PointerEvent&) override { Note("click"); }
  // Notes the delta rather than the position, so a test can tell which earlier point the drag is
  // measured from. The cast cuts off fractions.
  void OnDragBegin(const PointerEvent& event) override { Note("begin " + std::to_string(int(event.delta.x))); }
  void OnDrag(const PointerEvent& event) override { Note("drag " + std::to_string(int(event.position.x))); }
  void OnDragEnd(const PointerEvent&) override { Note("end"); }
  void OnSelect() override { Note("select"); }
  void OnDeselect() override { Note("deselect"); }
  // Writes the enumerator's number, so the expected strings depend on the order of MoveDirection;
  // Key in OnKey works the same way.
  void OnMove(engine::MoveDirection direction) override { Note("move " + std::to_string(int(direction))); }
  void OnTextInput(std::string_view text) override { Note("text " + std::string(text)); }
  void OnKey(engine::Key key) override { Note("key " + std::to_string(int(key))); }

 private:
  // Appends the name of the object the listener sits on, which is how the expected lists tell
  // apart several listeners of the same class.
  void Note(const std::string& what) { Heard().push_back(what + " " + name()); }
};
// Registered during static initialization, before the tests run, so the templates below can name
// the component TestPointerListener.
const auto reflectListener = engine::Reflect<Listener>("TestPointerListener").Base<engine::Behaviour>();

class PointerRouterTest : public EngineFixture {
 protected:
  PointerRouterTest() {
    // With this size the centre is (500, 500), so a box placed at {x, y} has its middle at the
    // point (500 + x, 500 + y).
    engine::Screen::set_size(1000, 1000);
    Heard().clear();
  }
  static SceneObject* SpawnText(const std::string& text) { return engine::Spawn(engine::ParseTemplate(text, "ui.tmpl")); }
  // An overlay canvas over the screen with a hit test, holding `children`.
  static SceneObject* Screen(const std::string& name, int order, const std::string& children) {
    // `children` lands inside the canvas object's braces, so it must consist of complete object
    // blocks. Equal `order` values leave the hierarchy to decide which canvas is on top.
    return SpawnText("object \"" + name + "\" {\n component RectTransform { }\n component Canvas { sortingOrder: " +
                     std::to_string(order) + " }\n component CanvasHitTest { }\n" + children + "}\n");
  }
  // A 200 x 200 image centred at `at` (pixels from the screen's centre).
  static std::string Box(const std::string& name, Vector2 at, const std::string& extra = "",
                         const std::string& children = "") {
    // `extra` takes component lines for this object and `children` takes nested object blocks;
    // both go before the closing brace. Positions of the nested boxes count from this box's
    // centre, not from the screen's.
    return "object \"" + name + "\" {\n component RectTransform { anchoredPosition: [" + std::to_string(at.x) + ", " +
           std::to_string(at.y) + "], sizeDelta: [200, 200] }\n component Image { }\n" + extra + children + "}\n";
  }
  static std::string HitName(Vector2 point) {
    PointerRouter::Hit hit = PointerRouter::HitTest(point);
    return hit ? hit.graphic->name() : "nothing";
  }
};

TEST_F(PointerRouterTest, TheTopmostHitTargetTakesThePoint) {
  // Each box here lies beneath something in the front canvas: Under covers x 400 to 600, Left 100
  // to 300 and Masked 700 to 900, all at y 400 to 600. A hit on one of them shows that the point
  // passed through the front.
  Screen("Back", 0, Box("Under", {0, 0}) + Box("Left", {-300, 0}) + Box("Masked", {300, 0}));
  // Window is only 100 pixels wide, x 750 to 850, while Big inside it spans 700 to 900, so Big
  // sticks out of the mask on both sides. Child spans 450 to 650 and leaves the left 50 pixels of
  // Over uncovered.
  SceneObject* front = Screen("Front", 5,
         Box("Over", {0, 0}, "", Box("Child", {50, 0})) + Box("SeeThrough", {-300, 0}, " component CanvasGroup { blocksRaycasts: false }\n") +
             "object \"Window\" {\n component RectTransform { anchoredPosition: [300, 0], sizeDelta: [100, 100] }\n"
             " component RectMask { }\n" + Box("Big", {0, 0}) + "}\n" +
             Box("Ghost", {0, 300}, "", "") + Box("Hidden", {0, -300}));
  // Ghost stays active and only stops being a target. The back canvas has no box behind it or
  // Hidden, so a point there must end at nothing.
  front->transform().Find("Ghost")->sceneObject().Find<engine::Image>()->raycastTarget = false;
  front->transform().Find("Hidden")->sceneObject().set_ownActive(false);
  struct Case {
    const char* what;
    Vector2 point;
    const char* hit;
  };
  // The points are chosen against the edges. 430 is inside Over (from 400) but left of Child (from
  // 450). 820 is inside both Window and Big, while 880 is inside Big but past Window's edge at
  // 850, so the hit falls to Masked.
  const Case cases[] = {
      {"a child draws over its parent", {550, 500}, "Child"},
      {"the parent where the child is not", {430, 500}, "Over"},
      {"a higher canvas over a lower one", {420, 420}, "Over"},
      {"a group that lets hits through", {200, 500}, "Left"},
      {"inside the mask", {820, 500}, "Big"},
      {"clipped by the mask: the canvas below", {880, 500}, "Masked"},
      {"not a hit target", {500, 800}, "nothing"},
      {"an inactive element", {500, 200}, "nothing"},
      {"nothing there", {20, 20}, "nothing"},
  };
  for (const Case& c : cases) EXPECT_EQ(HitName(c.point), c.hit) << c.what;
  // Equal orders: the canvas later in the hierarchy is on top; without a live hit test nothing is hit.
  front->Find<engine::Canvas>()->sortingOrder = 0;
  // The point lies in both Over and Under but outside Child, so only the order of the canvases
  // decides.
  EXPECT_EQ(HitName({430, 500}), "Over");
  // The switch works for a whole canvas: Over is still there and active, yet the point goes
  // through to the back canvas, whose hit test is still on.
  front->Find<engine::CanvasHitTest>()->set_enabled(false);
  EXPECT_EQ(HitName({430, 500}), "Under");
}

TEST_F(PointerRouterTest, PressReleaseAndClickGoToTheReceiversAboveTheTarget) {
  // Icon covers A exactly and has no listener, so a press at the centre hits Icon and must climb
  // to A to be heard.
  Screen("Screen", 0,
         Box("A", {0, 0}, " component TestPointerListener { }\n", Box("Icon", {0, 0})) +
             Box("B", {300, 0}, " component TestPointerListener { }\n"));
  struct Case {
    const char* what;
    Vector2 down, up;
    std::vector<std::string> heard;
  };
  // The cases run in order on one screen and share the selection. The first selects A, the second
  // therefore hears no second select, and the third can deselect A only because it is still
  // selected. Reordering them changes the expected lists.
  const Case cases[] = {
      {"a click on a child reaches the receiver above it", {500, 500}, {510, 500},
       {"select A", "down A", "up A", "click A"}},
      {"released over another element: no click", {500, 500}, {800, 500}, {"down A", "up A"}},
      {"pressed on nothing, the selection goes", {50, 50}, {50, 50}, {"deselect A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Heard().clear();
    // No move is sent between press and release, so no drag begins, not even in the case where the
    // release is 300 pixels away.
    Input::PointerDown(3, c.down);
    Input::PointerUp(3, c.up);
    // Input is only queued until a frame runs; this one frame delivers both the press and the
    // release.
    Step();
    EXPECT_THAT(Heard(), ::testing::ElementsAreArray(c.heard));
  }
}

TEST_F(PointerRouterTest, DragsBeginPastTheThresholdAndReleaseAPressOnAnotherObject) {
  // A is a drag surface; B inside it only takes presses and clicks.
  SceneObject* root = Screen("Screen", 0, Box("A", {0, 0}, " component TestPointerListener { }\n",
                                                Box("B", {0, 0}, " component TestPointerListener { }\n")));
  Input::PointerDown(0, {500, 500});
  Input::PointerMove(0, {505, 500});  // within the threshold of 10 pixels
  // This one move begins the drag and is also its first drag event. The begin delta is 520 - 505 =
  // 15, counted from the previous move and not from the press at 500.
  Input::PointerMove(0, {520, 500});
  Input::PointerMove(0, {530, 500});
  Input::PointerUp(0, {530, 500});
  Step();
  // B's own drag receiver is nearest: it drags, and its press and click stay.
  EXPECT_THAT(Heard(), ElementsAre("select B", "down B", "begin 15 B", "drag 520 B", "drag 530 B", "up B", "click B", "end B"));

  Heard().clear();
  // With B's listener off, the nearest receiver for drags and selection is the one on A, above B.
  root->transform().Find("A/B")->sceneObject().Find<Listener>()->set_enabled(false);
  SceneObject& b = root->transform().Find("A/B")->sceneObject();
  b.Attach<engine::Graphic>();  // a plain press target without drags
  // Takes presses but neither drags nor selection, so those two pass on to A while the press stays
  // with B.
  struct PressOnly : engine::Behaviour, engine::PointerDownReceiver, engine::PointerUpReceiver, engine::PointerClickReceiver {
    void OnPointerDown(const PointerEvent&) override { Heard().push_back("down B"); }
    void OnPointerUp(const PointerEvent&) override { Heard().push_back("up B"); }
    void OnPointerClick(const PointerEvent&) override { Heard().push_back("click B"); }
  };
  b.Attach<PressOnly>();
  Input::PointerDown(0, {500, 500});
  // The drag now belongs to another object than the press, so B hears its up before A's begin and
  // gets no click. The delta is 520 - 500 = 20, as no smaller move came first.
  Input::PointerMove(0, {520, 500});
  Input::PointerUp(0, {520, 500});
  Step();
  // (B's listener is off, so it hears no deselect.)
  EXPECT_THAT(Heard(), ElementsAre("select A", "down B", "up B", "begin 20 A", "drag 520 A", "end A"));
}

TEST_F(PointerRouterTest, EachTouchKnowsWhetherItIsOverTheUI) {
  Screen("Screen", 0, Box("A", {0, 0}));
  Input::PointerDown(0, {500, 500});
  Input::PointerDown(1, {10, 10});
  // The mouse is moved without a press: it counts as over the UI but does not appear among the
  // touches.
  Input::PointerMove(engine::Input::kMouse, {500, 500});
  Step();
  EXPECT_THAT(Input::touches(), ElementsAre(0, 1));
  EXPECT_TRUE(PointerRouter::IsPointerOverUI(0));
  EXPECT_FALSE(PointerRouter::IsPointerOverUI(1));
  EXPECT_TRUE(PointerRouter::IsPointerOverUI(Input::kMouse));
  // Touch 0 stays down but slides off A, which covers 400 to 600 on both axes. The answer must
  // follow its present position, not the place where it was pressed.
  Input::PointerMove(0, {20, 20});
  Input::PointerUp(1, {10, 10});
  Step();
  EXPECT_THAT(Input::touches(), ElementsAre(0));
  EXPECT_FALSE(PointerRouter::IsPointerOverUI(0));
  EXPECT_FALSE(PointerRouter::IsPointerOverUI(7));  // never seen
}

TEST_F(PointerRouterTest, DirectionsTextAndKeysGoToTheSelection) {
  Screen("Screen", 0, Box("A", {0, 0}, " component TestPointerListener { }\n"));
  Input::Type("ignored");  // nothing selected yet
  // A tap is a press and a release at one point. It has to come before the direction, text and key
  // below, because it makes the selection that receives them.
  Input::Tap(0, {500, 500});
  Input::Move(engine::MoveDirection::Right);
  Input::Type("hi");
  Input::KeyDown(engine::Key::Backspace);
  Input::KeyUp(engine::Key::Backspace);
  Step();
  // The two 2s are the numbers of Right and Backspace in separate enums. Releasing the key adds no
  // entry.
  EXPECT_THAT(Heard(), ElementsAre("select A", "down A", "up A", "click A", "move 2 A", "text hi A", "key 2 A"));
}

TEST_F(PointerRouterTest, AKeyIsDownOrUpInTheFrameThatDeliveredIt) {
  Input::KeyDown(engine::Key::Back);
  EXPECT_FALSE(Input::GetKey(engine::Key::Back));  // queued until the next frame
  Step();
  EXPECT_TRUE(Input::GetKeyDown(engine::Key::Back));
  EXPECT_TRUE(Input::GetKey(engine::Key::Back));
  Step();
  // The down edge lasts a single frame, while GetKey stays true until a release is delivered.
  EXPECT_FALSE(Input::GetKeyDown(engine::Key::Back));
  EXPECT_TRUE(Input::GetKey(engine::Key::Back));
  Input::KeyUp(engine::Key::Back);
  Step();
  // The up edge and the end of the held state arrive in the same frame; the edge is gone one frame
  // later.
  EXPECT_TRUE(Input::GetKeyUp(engine::Key::Back));
  EXPECT_FALSE(Input::GetKey(engine::Key::Back));
  Step();
  EXPECT_FALSE(Input::GetKeyUp(engine::Key::Back));
}

}  // namespace
}  // namespace brio::test
