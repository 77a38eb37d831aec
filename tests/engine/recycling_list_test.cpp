// The recycling scroll list under injected drags, frame by frame: only the
// cells in view and the margin have objects, each shows its own index at
// its own place, and refills keep the view where it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <brio/engine/screen.h>
#include <brio/engine/spawn.h>
#include <brio/engine/template.h>
#include <brio/engine/time.h>
#include <brio/engine/ui/input.h>
#include <brio/engine/ui/recycling_list.h>
#include <brio/testing/engine_fixture.h>

namespace brio::test {
namespace {

using engine::Input;
using engine::RecyclingList;
using engine::SceneObject;

// Makes plain cell objects, keeps the returned ones for reuse, and notes
// which index each object shows.
class CellSource : public engine::Behaviour,
                   public engine::RecyclingListObjectSource,
                   public engine::RecyclingListDataSource,
                   public engine::RecyclingListSizeSource {
 public:
  SceneObject* GetObject(int32_t) override {
    if (!free.empty()) {
      SceneObject* object = free.back();
      free.pop_back();
      object->set_ownActive(true);
      return object;
    }
    ++made;
    SceneObject* object = SceneObject::Create("Cell", &sceneObject());
    object->Attach<engine::RectTransform>()->set_sizeDelta({300, 10});
    return object;
  }
  void ReturnObject(engine::Transform& transform) override {
    transform.sceneObject().set_ownActive(false);
    free.push_back(&transform.sceneObject());
  }
  void ProvideData(engine::Transform& transform, int32_t index) override {
    shows[&transform.sceneObject()] = index;
    ++provided;
  }
  float CellSize(int32_t index) override { return 50.0f + static_cast<float>(index % 3) * 25.0f; }

  int made = 0;
  int provided = 0;
  std::vector<SceneObject*> free;
  std::map<const SceneObject*, int32_t> shows;
};

class RecyclingListTest : public EngineFixture {
 protected:
  // A 400 x 400 viewport in the middle of a 1000 x 1000 screen: it spans 300 to 700 on both axes.
  RecyclingListTest() {
    engine::Screen::set_size(1000, 1000);
    root = engine::Spawn(engine::ParseTemplate(R"(object "Screen" {
      component RectTransform { }
      component Canvas { }
      component CanvasHitTest { }
      object "Scroll" {
        component RectTransform { sizeDelta: [400, 400] }
        component Image { }
        component ScrollView &scroll { content: *content }
        component RecyclingList { cellSize: 100, margin: 1 }
        object "Content" {
          component RectTransform &content { anchorMin: [0, 1], anchorMax: [0, 1], pivot: [0, 1], sizeDelta: [400, 0] }
        }
      }
    })",
                                               "recycling.tmpl"));
    list = root->transform().Find("Scroll")->sceneObject().Find<RecyclingList>();
    source = root->Attach<CellSource>();
    list->set_objectSource(source);
    list->set_dataSource(source);
  }

  // Each cell shows its own index, its leading edge where the index puts it, the cells cover the view and the margin.
  void ExpectCellsInPlace() {
    const float at = list->scrollPosition();
    const int32_t count = list->totalCount();
    auto span = [&](int32_t index) {
      return std::make_pair(list->ItemStart(index), list->ItemStart(index) + list->ItemSize(index));
    };
    int32_t firstVisible = 0;
    while (firstVisible + 1 < count && span(firstVisible).second <= at) ++firstVisible;
    int32_t lastVisible = firstVisible;
    while (lastVisible + 1 < count && span(lastVisible + 1).first < at + 400.0f) ++lastVisible;
    const int32_t first = std::max(0, firstVisible - 1);
    const int32_t last = std::min(count - 1, lastVisible + 1);
    ASSERT_EQ(static_cast<int32_t>(list->cells().size()), last - first + 1) << "at " << at;
    for (std::size_t i = 0; i < list->cells().size(); ++i) {
      const RecyclingList::Cell& cell = list->cells()[i];
      ASSERT_EQ(cell.index, first + static_cast<int32_t>(i));
      ASSERT_EQ(source->shows.at(cell.object.get()), cell.index);
      auto corners = cell.object->Find<engine::RectTransform>()->GetWorldCorners();
      if (list->vertical) {
        ASSERT_NEAR(corners[1].y, 700.0f + at - list->ItemStart(cell.index), 0.5f) << cell.index;
        ASSERT_NEAR(corners[1].y - corners[0].y, list->ItemSize(cell.index), 0.01f);
      } else {
        ASSERT_NEAR(corners[0].x, 300.0f - at + list->ItemStart(cell.index), 0.5f) << cell.index;
        ASSERT_NEAR(corners[3].x - corners[0].x, list->ItemSize(cell.index), 0.01f);
      }
    }
  }

  SceneObject* root = nullptr;
  RecyclingList* list = nullptr;
  CellSource* source = nullptr;
};

TEST_F(RecyclingListTest, TenThousandItemsScrollFromTopToBottomWithAScreenfulOfObjects) {
  list->set_totalCount(10000);
  list->RefillCells();
  EXPECT_FLOAT_EQ(list->contentLength(), 1000000.0f);
  ExpectCellsInPlace();
  // One drag gesture of 380 pixels upwards per frame, until the end of the content.
  int frames = 0;
  float before = -1.0f;
  while (list->scrollPosition() > before) {
    before = list->scrollPosition();
    Input::PointerDown(0, {500, 310});
    Input::PointerMove(0, {500, 690});
    Input::PointerUp(0, {500, 690});
    Step();
    ++frames;
    ExpectCellsInPlace();
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(frames, 2600);
  EXPECT_NEAR(list->scrollPosition(), 1000000.0f - 400.0f, 0.5f);
  EXPECT_EQ(list->cells().back().index, 9999);
  // Five cells in view (two of them in part), one more on either side: never more objects than that.
  EXPECT_LE(source->made, 7);
  // And back up in one long drag, which recycles every cell through the free list at most once per frame.
  Input::PointerDown(0, {500, 690});
  for (int y = 680; y > 300; y -= 10) Input::PointerMove(0, {500, static_cast<float>(y)});
  Input::PointerUp(0, {500, 310});
  Step();
  ExpectCellsInPlace();
  EXPECT_LE(source->made, 7);
}

TEST_F(RecyclingListTest, HorizontalCellsOfTheirOwnSizesAndARefillThatKeepsTheView) {
  list->vertical = false;
  list->spacing = 10.0f;
  list->padding = 5.0f;
  list->set_sizeSource(source);
  auto* scroll = root->transform().Find("Scroll")->sceneObject().Find<engine::ScrollView>();
  scroll->vertical = false;
  list->set_totalCount(100);
  list->RefillCells();
  // Sizes 50, 75, 100, 50 ... each followed by 10 of spacing, inside 5 of padding.
  EXPECT_FLOAT_EQ(list->ItemStart(3), 5.0f + 50 + 75 + 100 + 3 * 10);
  EXPECT_FLOAT_EQ(list->contentLength(), 5.0f + 34 * 50 + 33 * 75 + 33 * 100 + 99 * 10 + 5);
  ExpectCellsInPlace();
  // Drag left by 250 pixels: the view moves on by 250.
  Input::PointerDown(0, {600, 500});
  Input::PointerMove(0, {350, 500});
  Input::PointerUp(0, {350, 500});
  Step();
  EXPECT_NEAR(list->scrollPosition(), 250.0f, 0.01f);
  ExpectCellsInPlace();
  float offset = 0.0f;
  const int32_t first = list->GetFirstItem(offset);
  EXPECT_EQ(first, 3);  // 250 lies in the spacing after item 2; item 3 begins at 260
  EXPECT_NEAR(offset, -10.0f, 0.01f);
  // More items, refilled from the same first item and offset: the view stays.
  list->set_totalCount(150);
  list->RefillCells(first, offset);
  EXPECT_NEAR(list->scrollPosition(), 250.0f, 0.01f);
  ExpectCellsInPlace();
  // Fewer items than fill the view: back at the start, only real cells.
  list->set_totalCount(2);
  list->RefillCells(first, offset);
  EXPECT_EQ(list->scrollPosition(), 0.0f);
  EXPECT_EQ(list->cells().size(), 2u);
  ExpectCellsInPlace();
  list->RefillCellsFromEnd();
  EXPECT_EQ(list->scrollPosition(), 0.0f);  // nothing to scroll
}

TEST_F(RecyclingListTest, AnAnimatedScrollRunsOnRealTimeAndADragStopsIt) {
  list->set_totalCount(1000);
  list->RefillCells();
  engine::Time::set_timeScale(0.0f);  // real time goes on
  list->ScrollToCell(500, 0.5f);
  std::vector<float> positions;
  for (int frame = 0; frame < 5; ++frame) {
    Step();
    positions.push_back(list->scrollPosition());
  }
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
  EXPECT_NEAR(positions[3], 50000.0f, 0.5f);  // there after 0.5 s
  EXPECT_NEAR(positions[4], 50000.0f, 0.5f);
  ExpectCellsInPlace();
  // Past the end it stops at the last full view; a drag meanwhile takes over.
  list->ScrollToCell(999, 1.0f);
  Step();
  const float dragged = list->scrollPosition() - 100.0f;
  Input::PointerDown(0, {500, 600});
  Input::PointerMove(0, {500, 500});
  Input::PointerUp(0, {500, 500});
  StepFrames(10);
  EXPECT_NEAR(list->scrollPosition(), dragged, 0.5f);
  list->ScrollToCell(999, 0.0f);
  EXPECT_NEAR(list->scrollPosition(), 100000.0f - 400.0f, 0.5f);
  ExpectCellsInPlace();
  list->ScrollToCell(1000, 0.0f);  // no such item: nothing
  EXPECT_NEAR(list->scrollPosition(), 100000.0f - 400.0f, 0.5f);
}

TEST_F(RecyclingListTest, ClearingGivesEveryObjectBackAndAnEmptyListShowsNothing) {
  list->set_totalCount(50);
  list->RefillCells();
  const std::size_t shown = list->cells().size();
  list->ClearCells();
  EXPECT_TRUE(list->cells().empty());
  EXPECT_EQ(source->free.size(), shown);
  list->set_totalCount(0);
  list->RefillCells();
  EXPECT_TRUE(list->cells().empty());
  EXPECT_EQ(list->scrollPosition(), 0.0f);
  // Destroying the source leaves a list without cells rather than a dangling source.
  list->set_totalCount(50);
  engine::DestroyNow(source);
  list->RefillCells();
  EXPECT_TRUE(list->cells().empty());
}

}  // namespace
}  // namespace brio::test
