// The recycling list view against rebuilding the visible cells each frame.
//
// A 10 000-item list in a 1000-pixel viewport of a 1080 x 1920 screen,
// cells 100 pixels tall, each with a label that the window's update
// handler fills from the item's text. Every frame one injected drag
// gesture scrolls it one screen on (back up again once it reaches an end),
// and the frame runs (input, updates, the end-of-frame work).
//
// Ours: ViewLoopList over RecyclingList; the cells that leave the view are
// given the items that enter it, each shown through the update event.
// Baseline: the same list and drags, but after each frame every visible
// cell object is destroyed and cloned afresh from the template, placed and
// filled by the same handler code (what a list without recycling does).
// Reported per frame: time and allocations of each, and the ratio ours ÷
// rebuilding.
#include <benchmark/benchmark.h>

#include <any>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include <brio/engine/frame_loop.h>
#include <brio/engine/reflect.h>
#include <brio/engine/screen.h>
#include <brio/engine/spawn.h>
#include <brio/engine/template.h>
#include <brio/engine/ui/input.h>
#include <brio/engine/ui/recycling_list.h>
#include <brio/engine/ui/text.h>
#include <brio/ui/view_base.h>
#include <brio/ui/view_loop_list.h>
#include "support/alloc_counter.h"
#include "support/ratio.h"

namespace {

using brio::engine::Engine;
using brio::engine::SceneObject;
using Clock = std::chrono::steady_clock;

constexpr int kItems = 10000;
constexpr float kView = 1000.0f;
constexpr float kCell = 100.0f;
constexpr float kFrame = 1.0f / 60.0f;

void Fill(SceneObject& cell, const std::string& text) {
  cell.transform().Find("Label")->sceneObject().Find<brio::engine::Text>()->text = text;
}

// The window: its update handler shows the item's text.
class BenchWindow : public brio::ViewBase {
 public:
  void OnUpdateItem(brio::ViewLoopList*, brio::ViewLoopListItem* item) {
    Fill(*item->sceneObject, *std::any_cast<std::string>(&item->data));
  }
};

const auto reflectBenchWindow = brio::engine::Reflect<BenchWindow>("BenchLoopWindow")
                                    .Base<brio::ViewBase>()
                                    .Method("OnUpdateItem", &BenchWindow::OnUpdateItem);

constexpr const char* kScreen = R"(object "Screen" {
  component RectTransform { }
  component Canvas { }
  component CanvasHitTest { }
  component BenchLoopWindow { }
  object "Loop" {
    component RectTransform { sizeDelta: [1000, 1000] }
    component Image { }
    component ScrollView { content: *content, horizontal: false }
    component RecyclingList &cells { cellSize: 100, margin: 1 }
    component ViewLoopList { template: *item, ls: *cells, OnUpdateItemFunction: "OnUpdateItem" }
    object "Content" {
      component RectTransform &content { anchorMin: [0, 1], anchorMax: [1, 1], pivot: [0.5, 1], sizeDelta: [0, 0] }
    }
    object "Item" &item {
      active: false
      component RectTransform { sizeDelta: [1000, 100] }
      component Image { }
      object "Label" { component RectTransform { } component Text { raycastTarget: false } }
      object "Icon" { component RectTransform { sizeDelta: [80, 80] } component Image { raycastTarget: false } }
    }
  }
})";

struct Scene {
  SceneObject* root = nullptr;
  brio::ViewLoopList* list = nullptr;
  brio::engine::RecyclingList* cells = nullptr;
  std::vector<std::string> texts;
  float direction = 1.0f;
};

Scene Start() {
  Engine::Reset();
  brio::engine::Screen::set_size(1080, 1920);
  Scene scene;
  scene.root = brio::engine::Spawn(brio::engine::ParseTemplate(kScreen, "loop_list.tmpl"));
  scene.list = scene.root->transform().Find("Loop")->sceneObject().Find<brio::ViewLoopList>();
  scene.cells = scene.root->transform().Find("Loop")->sceneObject().Find<brio::engine::RecyclingList>();
  std::vector<std::any> data;
  for (int i = 0; i < kItems; ++i) {
    scene.texts.push_back("item " + std::to_string(i));
    data.emplace_back(scene.texts.back());
  }
  scene.list->AddItems(data);
  Engine::Step(kFrame);
  return scene;
}

// One frame that scrolls a screen on: a drag the height of the viewport, in one frame.
void ScrollFrame(Scene& scene) {
  const float at = scene.cells->scrollPosition();
  const float end = scene.cells->contentLength() - kView;
  if (at + kView * scene.direction > end + 1.0f || at + kView * scene.direction < -1.0f)
    scene.direction = -scene.direction;
  // The viewport spans 460 to 1460; dragging up scrolls on.
  const float from = scene.direction > 0 ? 460.0f : 1460.0f;
  const float to = scene.direction > 0 ? 1460.0f : 460.0f;
  brio::engine::Input::PointerDown(0, {540, from});
  brio::engine::Input::PointerMove(0, {540, to});
  brio::engine::Input::PointerUp(0, {540, to});
  Engine::Step(kFrame);
}

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

void LoopListScroll(benchmark::State& state) {
  Scene ours = Start();
  auto oursFrame = [&] { ScrollFrame(ours); };
  for (int warm = 0; warm < 30; ++warm) oursFrame();

  // The baseline's list: the same scene without the recycling view's cells,
  // whose visible cells are made from scratch after every frame.
  Scene base = ours;
  SceneObject* templ = &base.root->transform().Find("Loop/Item")->sceneObject();
  SceneObject* content = &base.root->transform().Find("Loop/Content")->sceneObject();
  std::vector<SceneObject*> built;
  auto baseFrame = [&] {
    ScrollFrame(base);
    for (SceneObject* cell : built) brio::engine::Destroy(cell);
    built.clear();
    const float at = base.cells->scrollPosition();
    const int first = std::max(0, static_cast<int>(std::floor(at / kCell)) - 1);
    const int last = std::min(kItems - 1, static_cast<int>(std::floor((at + kView) / kCell)) + 1);
    for (int index = first; index <= last; ++index) {
      SceneObject* cell = brio::engine::Clone(*templ, content);
      cell->set_ownActive(true);
      auto* rect = cell->Find<brio::engine::RectTransform>();
      rect->set_anchorMin({0.5f, 1.0f});
      rect->set_anchorMax({0.5f, 1.0f});
      rect->set_pivot({0.5f, 1.0f});
      rect->set_anchoredPosition({0.0f, -kCell * static_cast<float>(index)});
      Fill(*cell, base.texts[static_cast<std::size_t>(index)]);
      built.push_back(cell);
    }
  };

  double oursSeconds = 0, baseSeconds = 0;
  uint64_t oursAllocations = 0, baseAllocations = 0;
  for (auto _ : state) {
    uint64_t before = brio::bench::AllocationCount();
    Clock::time_point start = Clock::now();
    oursFrame();
    oursSeconds += Seconds(start);
    oursAllocations += brio::bench::AllocationCount() - before;
  }
  // The recycling view stops serving cells; the baseline builds its own under the same content.
  base.list->set_enabled(false);
  base.cells->ClearCells();
  base.cells->set_enabled(false);
  for (int warm = 0; warm < 3; ++warm) baseFrame();
  for (int64_t i = 0; i < state.iterations(); ++i) {
    uint64_t before = brio::bench::AllocationCount();
    Clock::time_point start = Clock::now();
    baseFrame();
    baseSeconds += Seconds(start);
    baseAllocations += brio::bench::AllocationCount() - before;
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["us/frame"] = oursSeconds / frames * 1e6;
  state.counters["us/rebuild_frame"] = baseSeconds / frames * 1e6;
  state.counters["allocs/frame"] = static_cast<double>(oursAllocations) / frames;
  state.counters["allocs/rebuild_frame"] = static_cast<double>(baseAllocations) / frames;
  brio::bench::ReportRatio(state, oursSeconds, baseSeconds);
  Engine::Reset();
}

BENCHMARK(LoopListScroll)
    ->Name("LoopList/scroll 10000 items a screen per frame vs rebuilding the cells")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
