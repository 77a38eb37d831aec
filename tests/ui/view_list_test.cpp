// ViewList: item objects from the template and the pool, the view events
// and their order, deferred updates, selection, clicks through injected
// pointer input, sorting and scrolling to an item.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <brio/engine/ui/input.h>
#include <brio/engine/ui/rect_transform.h>
#include <brio/engine/ui/scroll_view.h>
#include <brio/engine/ui/text.h>
#include <brio/ui/view_list.h>
#include <brio/testing/log_capture.h>
#include "ui/view_host.h"

namespace brio::test {
namespace {

using engine::SceneObject;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A 400 x 400 list in the middle of the screen (300 to 700) over a 1000 tall content.
constexpr const char* kList = R"(
  object "List" {
    component RectTransform { sizeDelta: [400, 400] }
    component ScrollView { content: *mount, horizontal: false }
    component ViewList { mountRoot: *mountObject, template: *item, pooled: true, autoRenameItem: true,
                         OnCreateItemFunction: "OnCreateItem", OnUpdateItemFunction: "OnUpdateItem",
                         OnSelectItemFunction: "OnSelectItem", OnClickItemFunction: "OnClickItem" }
    object "Content" &mountObject {
      component RectTransform &mount { anchorMin: [0, 1], anchorMax: [1, 1], pivot: [0.5, 1], sizeDelta: [0, 1000] }
    }
    object "Item" &item {
      component RectTransform { anchorMin: [0.5, 1], anchorMax: [0.5, 1], pivot: [0.5, 1], sizeDelta: [400, 100] }
      object "Label" { component RectTransform { } component Text { raycastTarget: false } }
      object "Buy" {
        component RectTransform { sizeDelta: [50, 50] }
        component Image { }
        component Button { }
        component ViewListItemButton { }
      }
    }
  })";

class ViewListTest : public ViewHostTest {
 protected:
  ViewListTest() {
    Screen(kList);
    list = Get<ViewList>("List");
    Heard().clear();
  }
  // Item i's top 100 * i below the content's top, as a layout would put it.
  void LayOut() {
    for (int32_t i = 0; i < list->GetListItemCount(); ++i) {
      auto* rect = list->GetListItem(i)->sceneObject->Find<engine::RectTransform>();
      rect->set_anchoredPosition({0.0f, -100.0f * static_cast<float>(i)});
    }
  }
  std::vector<std::string> Shown() const {
    std::vector<std::string> names;
    for (int32_t i = 0; i < list->GetListItemCount(); ++i) names.push_back(DataOf(list->GetListItem(i)));
    return names;
  }
  // The item objects in hierarchy order under the content, by the data they show.
  std::vector<std::string> Hierarchy() const {
    std::vector<std::string> labels;
    SceneObject* content = At("List/Content");
    for (std::size_t i = 0; i < content->childCount(); ++i) {
      labels.push_back(content->child(i)->transform().Find("Label")->sceneObject().Find<engine::Text>()->text);
    }
    return labels;
  }

  ViewList* list = nullptr;
};

TEST_F(ViewListTest, ItemsComeFromTheTemplateWithCreateAndUpdateEventsAndRunningNames) {
  EXPECT_FALSE(At("List/Item")->ownActive());  // the template is put away at the start
  list->AddItems({std::string("a"), std::string("b")});
  list->AddItem(std::string("c"));
  EXPECT_THAT(Heard(),
              ElementsAre("create a at 0", "update a", "create b at 1", "update b", "create c at 2", "update c"));
  EXPECT_EQ(list->GetListItem(2)->sceneObject->name(), "Item2");
  EXPECT_TRUE(list->GetListItem(2)->sceneObject->activeInTree());
  // An inserted item is created without an index and takes its place in the list and in the hierarchy.
  Heard().clear();
  list->OnCreateItemFunction = "OnInsertItem";
  list->InsertItem(1, std::string("x"));
  EXPECT_THAT(Heard(), ElementsAre("create x", "update x"));
  EXPECT_THAT(Shown(), ElementsAre("a", "x", "b", "c"));
  EXPECT_THAT(Hierarchy(), ElementsAre("a", "x", "b", "c"));
  // Clean pools every object, forgets the items and restarts the names; the last object pooled comes back first.
  SceneObject* last = list->GetListItem(3)->sceneObject.get();
  list->Clean();
  EXPECT_EQ(list->GetListItemCount(), 0);
  EXPECT_EQ(At("List/Content")->childCount(), 0u);
  list->OnCreateItemFunction = "OnCreateItem";
  list->AddItem(std::string("d"));
  EXPECT_EQ(list->GetListItem(0)->sceneObject.get(), last);
  EXPECT_EQ(last->name(), "Item0");
}

TEST_F(ViewListTest, DeferredUpdatesAreSpreadOverFramesAndSkipItemsRemovedMeanwhile) {
  list->async = true;
  list->drawCountPerFrame = 2;
  list->AddItems(
      {std::string("a"), std::string("b"), std::string("c"), std::string("d"), std::string("e"), std::string("f")});
  list->RemoveItem(5);
  auto updates = [] {
    std::vector<std::string> seen;
    for (const std::string& line : Heard()) {
      if (line.starts_with("update")) seen.push_back(line);
    }
    Heard().clear();
    return seen;
  };
  EXPECT_THAT(updates(), IsEmpty());
  Step();
  EXPECT_THAT(updates(), ElementsAre("update a", "update b"));
  Step();
  EXPECT_THAT(updates(), ElementsAre("update c", "update d"));
  Step();
  EXPECT_THAT(updates(), ElementsAre("update e"));
  Step();
  EXPECT_THAT(updates(), IsEmpty());
}

TEST_F(ViewListTest, SelectionRaisesUpdatesThenSelectAndRemovingTheSelectedItemIsSilent) {
  list->AddItems({std::string("a"), std::string("b"), std::string("c")});
  list->Select(0);
  Heard().clear();
  list->Select(list->GetListItem(1));
  EXPECT_THAT(Heard(), ElementsAre("update a", "update b*", "select b"));
  Heard().clear();
  list->Select(1);  // the selection already
  list->Select(7);  // no such item
  list->Select(-1);
  EXPECT_THAT(Heard(), IsEmpty());
  EXPECT_EQ(DataOf(list->selectItem()), "b");
  list->RemoveItem(list->selectItem());
  EXPECT_EQ(list->selectItem(), nullptr);
  EXPECT_THAT(Heard(), IsEmpty());
  list->Select(list->GetListItem(1));
  Heard().clear();
  list->UnSelect();
  EXPECT_THAT(Heard(), ElementsAre("update c"));
}

TEST_F(ViewListTest, AClickOnAButtonInsideAnItemReachesTheUpperViewAndDoesNotSelect) {
  list->AddItems({std::string("a"), std::string("b"), std::string("c")});
  LayOut();
  list->Select(0);
  Step();  // the item buttons start listening
  Heard().clear();
  engine::Input::Tap(0, CentreOf("List/Content/Item2/Buy"));
  Step();
  EXPECT_THAT(Heard(), ElementsAre("click c on Buy"));
  EXPECT_EQ(DataOf(list->selectItem()), "a");
  EXPECT_EQ(list->FindItemByObject(At("List/Content/Item1/Label")), list->GetListItem(1));
  EXPECT_EQ(list->FindItemByObject(At("List")), nullptr);
}

TEST_F(ViewListTest, RemovedObjectsArePooledOrDestroyed) {
  list->AddItems({std::string("a"), std::string("b")});
  engine::Weak<SceneObject> first = list->GetListItem(0)->sceneObject;
  list->RemoveItem(list->GetListItem(0));
  EXPECT_FALSE(first->ownActive());
  EXPECT_EQ(first->parent(), At("List"));
  list->AddItem(std::string("c"));
  EXPECT_EQ(list->GetListItem(1)->sceneObject, first);
  list->pooled = false;
  list->RemoveItem([](const ViewListItem& item) { return DataOf(&item) == "c"; });
  Step();
  EXPECT_FALSE(first.alive());
  EXPECT_THAT(Shown(), ElementsAre("b"));
  // Gone items and missing children are reported, and change nothing.
  LogCapture log;
  ViewListItem stranger(nullptr, std::string("x"));
  list->RemoveItem(&stranger);
  EXPECT_TRUE(log.Contains("Item do not exist on list"));
  EXPECT_EQ(list->GetListItem(0)->Get<engine::Text>("Nothing"), nullptr);
  EXPECT_EQ((*list->GetListItem(0))["Label/Deeper"], nullptr);
  EXPECT_TRUE(log.Contains("Nothing not found "));
  EXPECT_NE((*list->GetListItem(0))["Buy"], nullptr);
  EXPECT_THAT(Shown(), ElementsAre("b"));
}

TEST_F(ViewListTest, SortingReordersTheItemsAndTheirObjectsWithoutEvents) {
  list->AddItems({std::string("b"), std::string("d"), std::string("a"), std::string("c")});
  list->Select(2);
  Heard().clear();
  list->Sort([](const ViewListItem& a, const ViewListItem& b) { return DataOf(&a) < DataOf(&b); });
  EXPECT_THAT(Shown(), ElementsAre("a", "b", "c", "d"));
  EXPECT_THAT(Hierarchy(), ElementsAre("a", "b", "c", "d"));
  EXPECT_THAT(Heard(), IsEmpty());
  EXPECT_EQ(DataOf(list->selectItem()), "a");
}

TEST_F(ViewListTest, ScrollToItemBringsItToTheTopAndLeavesShortContentAlone) {
  for (int i = 0; i < 10; ++i) list->AddItem(std::to_string(i));
  LayOut();
  auto* content = Get<engine::RectTransform>("List/Content");
  list->ScrollToItem(list->GetListItem(5));
  EXPECT_NEAR(content->anchoredPosition().y, 500.0f, 0.01f);  // item 5's top at the viewport's top
  list->ScrollToItem(list->GetListItem(9));
  EXPECT_NEAR(content->anchoredPosition().y, 600.0f, 0.01f);  // as far as the content goes
  // Content no taller than the viewport: nothing moves.
  content->set_anchoredPosition({0, 0});
  content->set_sizeDelta({0, 300});
  list->ScrollToItem(list->GetListItem(2));
  EXPECT_EQ(content->anchoredPosition().y, 0.0f);
}

}  // namespace
}  // namespace brio::test
