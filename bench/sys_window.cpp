// The window manager against spawning the same templates by hand, and the
// pointer routing of a busy screen.
//
// OpenClose: 1 000 windows opened from built-in templates through
// SysWindow::OpenWindow and closed again (each closes at once and goes at
// the end of the frame), against loading the same templates by path,
// spawning them under the same parent and destroying them at the end of the
// frame. Both sides end their round with one frame, so the end-of-frame
// work (the manager's sort, the destructions) is in both figures. Reported
// per window: time, allocations, and the ratio ours ÷ spawning.
//
// PointerMoveFrame: 200 open windows of 50 buttons each on a 1080 x 1920
// screen; every frame the pointer moves to the next of a fixed set of
// points spread over the screen (some over buttons of the top window, some
// over nothing, which tests every button below). Reported: time and
// allocations per frame, and the ratio against the same frame without a move.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include <brio/core/builtin_templates.h>
#include <brio/engine/application.h>
#include <brio/engine/frame_loop.h>
#include <brio/engine/resources.h>
#include <brio/engine/screen.h>
#include <brio/engine/spawn.h>
#include <brio/engine/ui/input.h>
#include <brio/ui/sys_window.h>
#include "support/alloc_counter.h"
#include "support/ratio.h"
#include "support/scratch_folder.h"

#include <fstream>

namespace {

using brio::SysWindow;
using brio::engine::Engine;
using Clock = std::chrono::steady_clock;

constexpr int kWindows = 1000;
constexpr int kScreenWindows = 200;
constexpr int kButtons = 50;
constexpr float kFrame = 1.0f / 60.0f;

constexpr const char* kSysWindow = R"(object "SysWindow" {
  component RectTransform { }
  component Canvas { }
  component SysWindow { }
  object "Camera" { component Camera { } }
}
)";

// A window of `buttons` 100 x 100 buttons in rows of five, shifted by `shift` pixels.
std::string WindowText(int index, int buttons, int shift) {
  std::string text = "object \"Win" + std::to_string(index) +
                     "\" {\n  component RectTransform { anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0] }\n"
                     "  component Canvas { }\n  component ViewWindow { }\n";
  for (int i = 0; i < buttons; ++i) {
    int x = -400 + (i % 5) * 200 + shift;
    int y = 800 - (i / 5) * 160;
    text += "  object \"Button" + std::to_string(i) + "\" {\n    component RectTransform { anchoredPosition: [" +
            std::to_string(x) + ", " + std::to_string(y) +
            "], sizeDelta: [100, 100] }\n    component Image { }\n    component Button { }\n"
            "    component ViewButton { FunOnBtnClick: \"OnClick\" }\n  }\n";
  }
  return text + "}\n";
}

void Write(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// The resources folder of both benchmarks, written once.
const std::filesystem::path& Resources() {
  static brio::bench::ScratchFolder folder("sys-window");
  static const bool written = [] {
    Write(folder.path() / "Core/SysWindow.tmpl", kSysWindow);
    for (int i = 0; i < kWindows; ++i) {
      Write(folder.path() / ("UI/Win" + std::to_string(i) + ".tmpl"), WindowText(i, 10, 0));
    }
    for (int i = 0; i < kScreenWindows; ++i) {
      Write(folder.path() / ("Screen/Win" + std::to_string(i) + ".tmpl"), WindowText(i, kButtons, (i % 7) * 13));
    }
    return true;
  }();
  (void)written;
  return folder.path();
}

void Start() {
  Engine::Reset();
  brio::engine::Screen::set_size(1080, 1920);
  brio::engine::Application::set_resourcesPath(Resources().string());
  brio::engine::Resources::ClearCache();
  brio::UseBuiltinTemplates();
}

std::vector<std::string> Paths(const std::string& folder, int count) {
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) paths.push_back(folder + "/Win" + std::to_string(i));
  return paths;
}

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

void OpenClose(benchmark::State& state) {
  Start();
  SysWindow& windows = *SysWindow::Instance();
  const std::vector<std::string> paths = Paths("UI", kWindows);
  // Templates parsed once on both sides: the cache is warm before timing.
  for (const std::string& path : paths) brio::engine::Resources::LoadTemplate(path);
  double ours = 0, base = 0;
  uint64_t oursAllocations = 0, baseAllocations = 0;
  for (auto _ : state) {
    uint64_t allocationsBefore = brio::bench::AllocationCount();
    Clock::time_point start = Clock::now();
    for (const std::string& path : paths) windows.OpenWindow(path);
    for (const std::string& path : paths) windows.CloseWindow(path);
    Engine::Step(kFrame);
    ours += Seconds(start);
    oursAllocations += brio::bench::AllocationCount() - allocationsBefore;

    allocationsBefore = brio::bench::AllocationCount();
    start = Clock::now();
    std::vector<brio::engine::SceneObject*> spawned;
    spawned.reserve(paths.size());
    for (const std::string& path : paths) {
      auto templ = brio::engine::Resources::LoadTemplate(path);
      spawned.push_back(brio::engine::Spawn(*templ, &windows.sceneObject()));
    }
    for (brio::engine::SceneObject* object : spawned) brio::engine::Destroy(object);
    Engine::Step(kFrame);
    base += Seconds(start);
    baseAllocations += brio::bench::AllocationCount() - allocationsBefore;
  }
  const double opens = static_cast<double>(state.iterations()) * kWindows;
  state.counters["us/open"] = ours / opens * 1e6;
  state.counters["us/spawn"] = base / opens * 1e6;
  state.counters["allocs/open"] = static_cast<double>(oursAllocations) / opens;
  state.counters["allocs/spawn"] = static_cast<double>(baseAllocations) / opens;
  brio::bench::ReportRatio(state, ours, base);
  Engine::Reset();
}

void PointerMoveFrame(benchmark::State& state) {
  Start();
  SysWindow& windows = *SysWindow::Instance();
  for (const std::string& path : Paths("Screen", kScreenWindows)) windows.OpenWindow(path);
  Engine::Step(kFrame);  // sorted, started
  std::mt19937 random(11);
  std::uniform_real_distribution<float> across(0.0f, 1080.0f);
  std::uniform_real_distribution<float> down(0.0f, 1920.0f);
  std::vector<brio::engine::Vector2> points(256);
  for (auto& point : points) point = {across(random), down(random)};
  std::size_t next = 0;
  const auto moveFrame = [&] {
    brio::engine::Input::PointerMove(brio::engine::Input::kMouse, points[next++ % points.size()]);
    Engine::Step(kFrame);
  };
  const auto stillFrame = [] { Engine::Step(kFrame); };
  for (int warm = 0; warm < 3; ++warm) moveFrame();
  double moving = 0, still = 0;
  uint64_t allocations = 0;
  for (auto _ : state) {
    uint64_t before = brio::bench::AllocationCount();
    Clock::time_point start = Clock::now();
    moveFrame();
    moving += Seconds(start);
    allocations += brio::bench::AllocationCount() - before;
    start = Clock::now();
    stillFrame();
    still += Seconds(start);
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["us/frame"] = moving / frames * 1e6;
  state.counters["us/still_frame"] = still / frames * 1e6;
  state.counters["allocs/frame"] = static_cast<double>(allocations) / frames;
  brio::bench::ReportRatio(state, moving, still);
  Engine::Reset();
}

BENCHMARK(OpenClose)->Name("SysWindow/open+close 1000 vs spawn+destroy")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(PointerMoveFrame)->Name("SysWindow/frame of 200x50 with a pointer move vs without")->Unit(benchmark::kMicrosecond);

}  // namespace
