// ViewLoopList over the recycling list, frame by frame with injected drags:
// objects only for the cells shown, the right data in the right cell
// through adds, removals and sorts, one refresh per frame, selection,
// clicks and scrolling to an item.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <brio/engine/ui/input.h>
#include <brio/engine/ui/recycling_list.h>
#include <brio/engine/ui/text.h>
#include <brio/ui/view_loop_list.h>
#include <brio/testing/log_capture.h>
#include "ui/view_host.h"

namespace brio::test {
namespace {

using engine::Input;
using engine::SceneObject;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A 400 x 400 list in the middle of the screen (300 to 700) with cells 100 tall.
constexpr const char* kLoopList = R"(
  object "Loop" {
    component RectTransform { sizeDelta: [400, 400] }
    component Image { }
    component ScrollView { content: *content, horizontal: false }
    component RecyclingList &cells { cellSize: 100, margin: 1 }
    component ViewLoopList { template: *item, ls: *cells, autoRenameItem: true,
                             OnCreateItemFunction: "OnCreateLoopItem", OnUpdateItemFunction: "OnUpdateLoopItem",
                             OnSelectItemFunction: "OnSelectLoopItem", OnClickItemFunction: "OnClickLoopItem" }
    object "Content" {
      component RectTransform &content { anchorMin: [0, 1], anchorMax: [1, 1], pivot: [0.5, 1], sizeDelta: [0, 0] }
    }
    object "Item" &item {
      active: false
      component RectTransform { sizeDelta: [400, 100] }
      object "Label" { component RectTransform { } component Text { raycastTarget: false } }
      object "Buy" {
        component RectTransform { sizeDelta: [50, 50] }
        component Image { }
        component Button { }
        component ViewListItemButton { }
      }
    }
  })";

std::vector<std::any> Texts(int count, const std::string& prefix = "item") {
  std::vector<std::any> texts;
  for (int i = 0; i < count; ++i) texts.emplace_back(prefix + std::to_string(i));
  return texts;
}

class ViewLoopListTest : public ViewHostTest {
 protected:
  ViewLoopListTest() {
    Screen(kLoopList);
    list = Get<ViewLoopList>("Loop");
    cells = Get<engine::RecyclingList>("Loop");
    Heard().clear();
  }

  // Every cell shows the data of the item at its index and is named after it.
  void ExpectRightDataInEveryCell() {
    ASSERT_FALSE(cells->cells().empty());
    for (const engine::RecyclingList::Cell& cell : cells->cells()) {
      const std::string& shown = cell.object->transform().Find("Label")->sceneObject().Find<engine::Text>()->text;
      ASSERT_EQ(shown, DataOf(list->GetListItem(cell.index))) << "cell " << cell.index;
      ASSERT_EQ(cell.object->name(), "Item" + std::to_string(cell.index));
      ASSERT_EQ(list->FindItemByObject(cell.object.get()), list->GetListItem(cell.index));
    }
  }
  // Cell objects there are: shown under the content, or pooled under the list (the template aside).
  std::size_t CellObjects() const { return At("Loop/Content")->childCount() + At("Loop")->childCount() - 2; }
  // One drag gesture that scrolls the list on by `pixels` (at most 380).
  void DragUp(float pixels) {
    Input::PointerDown(0, {500, 310});
    Input::PointerMove(0, {500, 310 + pixels});
    Input::PointerUp(0, {500, 310 + pixels});
  }
  std::vector<std::string> Take(const std::string& prefix) {
    std::vector<std::string> taken;
    for (const std::string& line : Heard()) {
      if (line.starts_with(prefix)) taken.push_back(line);
    }
    Heard().clear();
    return taken;
  }

  ViewLoopList* list = nullptr;
  engine::RecyclingList* cells = nullptr;
};

TEST_F(ViewLoopListTest, TenThousandItemsScrolledToTheEndUseAScreenfulOfObjectsAndCreateEachItemOnce) {
  list->AddItems(Texts(10000));
  EXPECT_TRUE(list->dirty());
  EXPECT_EQ(CellObjects(), 0u);  // nothing until the end of the frame
  Step();
  EXPECT_EQ(cells->totalCount(), 10000);
  ExpectRightDataInEveryCell();
  std::set<std::string> created;
  std::size_t mostObjects = 0;
  for (float before = -1.0f; cells->scrollPosition() > before;) {
    before = cells->scrollPosition();
    for (const std::string& line : Take("create")) {
      EXPECT_TRUE(created.insert(line).second) << line;
    }
    DragUp(380);
    Step();
    mostObjects = std::max(mostObjects, CellObjects());
    ExpectRightDataInEveryCell();
    if (HasFatalFailure()) return;
  }
  for (const std::string& line : Take("create")) created.insert(line);
  EXPECT_EQ(cells->cells().back().index, 9999);
  EXPECT_EQ(created.size(), 10000u);  // every item shown once on the way, each created once
  EXPECT_TRUE(created.count("create item9999 at 9999"));
  EXPECT_LE(mostObjects, 7u);  // five cells in view, two in the margin
}

TEST_F(ViewLoopListTest, AddsRemovalsAndSortsWhileScrolledKeepTheRightDataInTheRightCell) {
  list->AddItems(Texts(100));
  Step();
  DragUp(350);
  Step();
  DragUp(350);
  Step();
  float offset = 0.0f;
  const int32_t first = cells->GetFirstItem(offset);
  EXPECT_EQ(first, 7);
  EXPECT_NEAR(offset, 0.0f, 0.01f);
  Heard().clear();
  // Several changes in one frame: one refresh at its end, one update per cell.
  list->InsertItem(0, std::string("new"));
  list->RemoveItem(50);
  list->UpdateItem(8, std::string("changed"));
  list->AddItem(std::string("last"));
  list->Sort([](const ViewLoopListItem& a, const ViewLoopListItem& b) { return DataOf(&a) > DataOf(&b); });
  EXPECT_THAT(Heard(), IsEmpty());
  Step();
  EXPECT_EQ(Take("update").size(), cells->cells().size());
  EXPECT_EQ(cells->GetFirstItem(offset), first);  // the view stays at the same first item and offset
  EXPECT_NEAR(offset, 0.0f, 0.01f);
  ExpectRightDataInEveryCell();
  EXPECT_EQ(list->GetListItemCount(), 101);
  // Removing the items in view and around them, and sorting back, while the list keeps scrolling.
  for (int round = 0; round < 5; ++round) {
    list->RemoveItem(cells->cells().front().index);
    list->RemoveItem([](const ViewLoopListItem& item) { return DataOf(&item) == "item42"; });
    DragUp(120);
    Step();
    ExpectRightDataInEveryCell();
  }
  list->Sort([](const ViewLoopListItem& a, const ViewLoopListItem& b) { return DataOf(&a) < DataOf(&b); });
  Step();
  ExpectRightDataInEveryCell();
  LogCapture log;
  ViewLoopListItem stranger(std::string("x"));
  list->RemoveItem(&stranger);
  EXPECT_TRUE(log.Contains("Item do not exist on list"));
  EXPECT_TRUE(list->dirty());
}

TEST_F(ViewLoopListTest, AListFilledFromTheEndShowsItsEndAsItGrows) {
  list->fillFromEnd = true;
  list->AddItems(Texts(20));
  Step();
  EXPECT_EQ(cells->cells().back().index, 19);
  EXPECT_NEAR(cells->scrollPosition(), 2000.0f - 400.0f, 0.01f);
  list->AddItem(std::string("item20"));
  Step();
  EXPECT_NEAR(cells->scrollPosition(), 2100.0f - 400.0f, 0.01f);
  ExpectRightDataInEveryCell();
}

TEST_F(ViewLoopListTest, ScrollToItemRefreshesFirstAndIgnoresIndexesOutsideTheList) {
  list->AddItems(Texts(30));
  ViewLoopListItem* added = list->AddItem(std::string("added"));
  list->ScrollToItem(added, 0.0f);  // the refresh runs first, so the new item is there to scroll to
  EXPECT_FALSE(list->dirty());
  EXPECT_NEAR(cells->scrollPosition(), 3100.0f - 400.0f, 0.01f);
  ExpectRightDataInEveryCell();
  list->ScrollToItem(31, 0.0f);
  list->ScrollToItem(-1, 0.0f);
  EXPECT_NEAR(cells->scrollPosition(), 3100.0f - 400.0f, 0.01f);
  // Animated: 0.2 s by default, there after two frames of 0.125 s.
  list->ScrollToItem(10);
  Step();
  EXPECT_GT(cells->scrollPosition(), 1000.0f);
  Step();
  EXPECT_NEAR(cells->scrollPosition(), 1000.0f, 0.01f);
  list->ScrollToStart(0.0f);
  EXPECT_EQ(cells->scrollPosition(), 0.0f);
  ExpectRightDataInEveryCell();
}

TEST_F(ViewLoopListTest, SelectingRaisesOnlyTheSelectEventAndTheCellsFollowAtTheEndOfTheFrame) {
  list->AddItems(Texts(10));
  Step();
  Heard().clear();
  list->Select(2);
  EXPECT_THAT(Heard(), ElementsAre("select item2"));
  Heard().clear();
  Step();
  std::vector<std::string> updates = Take("update");
  EXPECT_EQ(updates.size(), cells->cells().size());
  EXPECT_THAT(updates, ::testing::Contains("update item2*"));
  list->Select(list->GetListItem(2));  // already: nothing
  list->UnSelect();
  EXPECT_THAT(Heard(), IsEmpty());
  EXPECT_EQ(list->selectItem(), nullptr);
  Step();
  EXPECT_THAT(Take("update"), ::testing::Contains("update item2"));
  // A click on a button inside a cell reaches the upper view with that cell's item; it does not select.
  Input::Tap(0, CentreOf("Loop/Content/Item1/Buy"));
  Step();
  EXPECT_THAT(Heard(), ElementsAre("click item1 on Buy"));
  EXPECT_EQ(list->selectItem(), nullptr);
}

TEST_F(ViewLoopListTest, CleanGivesTheCellsBackAndForgetsTheItems) {
  list->AddItems(Texts(10));
  list->Select(1);
  Step();
  const std::size_t objects = CellObjects();
  list->Clean();
  EXPECT_EQ(list->GetListItemCount(), 0);
  EXPECT_EQ(list->selectItem(), nullptr);
  EXPECT_TRUE(cells->cells().empty());
  EXPECT_EQ(At("Loop/Content")->childCount(), 0u);
  EXPECT_EQ(list->FindItemByObject(At("Loop")->child(2)), nullptr);
  Step();
  EXPECT_EQ(cells->totalCount(), 0);
  // The pooled objects come back for the next items; creation starts over for them.
  Heard().clear();
  list->AddItems(Texts(3, "again"));
  Step();
  EXPECT_EQ(CellObjects(), objects);
  EXPECT_THAT(Take("create"), ElementsAre("create again0 at 0", "create again1 at 1", "create again2 at 2"));
  ExpectRightDataInEveryCell();
}

}  // namespace
}  // namespace brio::test
