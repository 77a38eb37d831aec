// Canvas sorting by layer and opening order, re-opening, and opening numbers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <brio/engine/ui/canvas.h>
#include "ui/window_fixture.h"

namespace brio::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Windows are opened, raised, moved between layers or detached, and the sorting orders of their
// canvases are read before and after a Step, since the manager only assigns them at the end of a
// frame. The expected numbers follow 5000 + 1000 * layer + 10 * index. The index counts canvases
// through all layers from the lowest up, by opening order within a layer, and does not restart at
// a new layer. Opening numbers, in contrast, change at once with the call.
class WindowSortTest : public WindowTest {
 protected:
  // The sorting orders of the window's canvases, in hierarchy order.
  std::vector<int32_t> Orders(const std::string& path) {
    std::vector<int32_t> orders;
    // Passing true includes inactive objects, so a hidden popup's canvas is listed too. The window
    // has to exist, as the result of GetWindow is used directly.
    for (auto* canvas : Windows().GetWindow(path)->sceneObject().FindAllInChildren<engine::Canvas>(true)) {
      EXPECT_TRUE(canvas->overrideSorting);
      orders.push_back(canvas->sortingOrder);
    }
    return orders;
  }
};

TEST_F(WindowSortTest, CanvasesGetTheirOrderFromLayerAndOpeningOrder) {
  // The second canvas sits on an inactive object and must still get its own number, or it would be
  // sorted wrongly once shown.
  const std::string secondCanvas = "  object \"Popup\" {\n    active: false\n    component Canvas { }\n  }\n";
  struct Window {
    const char* name;
    int layer;
    bool twoCanvases;
  };
  struct Case {
    const char* what;
    std::vector<Window> opened;  // in opening order
    std::vector<std::vector<int32_t>> orders;  // per window, as opened
  };
  // In the last case E takes indices 0 and 1 on layer 0 and F index 2, so D on layer 1 has index
  // 3: 5000 + 1000 + 30 = 6030, although it was opened first.
  const Case cases[] = {
      {"B on layer 1 opened before A on layer 0", {{"B", 1, false}, {"A", 0, false}}, {{6010}, {5000}}},
      {"one window with two canvases on layer 2", {{"C", 2, true}}, {{7000, 7010}}},
      {"two on one layer after one on another",
       {{"D", 1, false}, {"E", 0, true}, {"F", 0, false}},
       {{6030}, {5000, 5010}, {5020}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Window& window : c.opened) {
      std::string settings = "layer: " + std::to_string(window.layer);
      Windows().OpenWindow(ResourceWindow(window.name, settings, window.twoCanvases ? secondCanvas : ""));
    }
    Step();  // sorting happens at the end of the frame
    for (std::size_t i = 0; i < c.opened.size(); ++i) {
      EXPECT_THAT(Orders(std::string("UI/") + c.opened[i].name), ElementsAreArray(c.orders[i]));
    }
    // Clears the windows and their opening numbers, so the next case starts from nothing.
    Windows().DestroyAllWindows();
    Step();
  }
}

TEST_F(WindowSortTest, OpeningAnOpenWindowAgainReopensItAndRaisesItInItsLayer) {
  std::string a = ResourceWindow("A");
  std::string b = ResourceWindow("B");
  Windows().OpenWindow(a, std::make_shared<NoteArg>("first"));
  Windows().OpenWindow(b);
  Step();
  EXPECT_THAT(Orders(a), ElementsAre(5000));
  EXPECT_THAT(Orders(b), ElementsAre(5010));
  // The window is already open, so only OnReOpen runs, with the new argument. The open message is
  // sent again but no create message.
  Windows().OpenWindow(a, std::make_shared<NoteArg>("again"));
  EXPECT_EQ(Orders(a), std::vector<int32_t>{5000});  // not before the end of the frame
  Step();
  EXPECT_THAT(Orders(b), ElementsAre(5000));
  EXPECT_THAT(Orders(a), ElementsAre(5010));
  EXPECT_THAT(Journal(), ElementsAre("PostCreate A", "OnOpen (first) A", "PostOpen A", "PostCreate B", "OnOpen B",
                                     "PostOpen B", "OnReOpen (again) A"));
  EXPECT_THAT(messages, ElementsAre("MsgOnCreateWindow A", "MsgOnOpenWindow A", "MsgOnCreateWindow B",
                                    "MsgOnOpenWindow B", "MsgOnOpenWindow A"));
}

TEST_F(WindowSortTest, SetLayerSortsAgainAtTheEndOfTheFrame) {
  std::string a = ResourceWindow("A");
  std::string b = ResourceWindow("B");
  Windows().OpenWindow(a);
  Windows().OpenWindow(b);
  Step();
  Windows().GetWindow(a)->SetLayer(1);
  EXPECT_THAT(Orders(a), ElementsAre(5000));
  Step();
  EXPECT_THAT(Orders(b), ElementsAre(5000));
  // A is now on layer 1 and comes after B, which holds index 0: 5000 + 1000 + 10 = 6010.
  EXPECT_THAT(Orders(a), ElementsAre(6010));
}

TEST_F(WindowSortTest, ShowingGivesANewOpeningNumberAndDestroyAllStartsThemAgain) {
  std::string a = ResourceWindow("A");
  std::string b = ResourceWindow("B");
  Windows().OpenWindow(a);
  Windows().OpenWindow(b);
  EXPECT_EQ(Windows().GetWindow(a)->GetOpenOrder(), 0);
  EXPECT_EQ(Windows().GetWindow(b)->GetOpenOrder(), 1);
  Windows().HideWindow(a);
  Windows().ShowWindow(a);
  // Showing takes the next number, 2, and the old 0 is not handed out again, so a shown window
  // counts as the latest opened.
  EXPECT_EQ(Windows().GetWindow(a)->GetOpenOrder(), 2);
  Windows().DestroyAllWindows();
  EXPECT_EQ(Windows().GetWindow(a), nullptr);
  Windows().OpenWindow(b);
  EXPECT_EQ(Windows().GetWindow(b)->GetOpenOrder(), 0);
}

TEST_F(WindowSortTest, WindowsMovedOutFromUnderTheManagerAreLeftOutOfTheOrdering) {
  std::string a = ResourceWindow("A");
  std::string b = ResourceWindow("B");
  Windows().OpenWindow(a);
  Windows().OpenWindow(b);
  Step();
  Windows().GetWindow(a)->sceneObject().SetParent(nullptr);
  // Asks for a new sort, which the next Step carries out.
  Windows().MarkDirty();
  Step();
  EXPECT_THAT(Orders(a), ElementsAre(5000));  // untouched since it moved
  // B moves from 5010 down to 5000 because A no longer takes an index. A keeps its old 5000, so
  // both now hold the same number.
  EXPECT_THAT(Orders(b), ElementsAre(5000));
}

}  // namespace
}  // namespace brio::test
