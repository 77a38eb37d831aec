// The asset service's loads, each against a baseline in the same run:
//   AsyncRequests:   1 000 asynchronous requests spread over 50 bundles of
//                    20 assets, stepping frames until every callback has run
//                    (counters: frames, and the frames a lane needs per
//                    request), against
//   SyncRequests:    the same 1 000 assets loaded synchronously through the
//                    service in one go;
//   ServiceLoadAll:  every asset of one bundle of 1 000 assets through
//                    SysAsset::LoadAsset (registry, handles, cache), against
//   BundleLoadAll:   the same reads straight from the engine's opened bundle.
// Frames are stepped without pacing, so "frames" counts the lanes' own
// steps plus whatever the thread pool's latency adds. The ratio lines give
// each of ours over its baseline.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <brio/assets/sys_asset.h>
#include <brio/engine/application.h>
#include <brio/engine/bundle/bundle_writer.h>
#include <brio/engine/frame_loop.h>
#include <brio/engine/scene_director.h>
#include <brio/engine/scene_object.h>
#include "support/ratio.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using brio::AssetLoadResult;
using brio::SysAsset;
using brio::engine::AssetKind;

struct Content {
  std::unique_ptr<brio::bench::ScratchFolder> folder;  // removed when the run ends
  fs::path root;
  std::vector<std::string> paths;
};

// `bundles` directories of `perBundle` text assets of 1 KiB, written once
// into a package folder.
const Content& ContentOf(int bundles, int perBundle) {
  static std::map<std::pair<int, int>, Content> made;
  auto key = std::make_pair(bundles, perBundle);
  if (auto found = made.find(key); found != made.end()) return found->second;
  Content& content = made[key];
  content.folder = std::make_unique<brio::bench::ScratchFolder>("assets-" + std::to_string(bundles) + "x" + std::to_string(perBundle));
  content.root = content.folder->path();
  fs::create_directories(content.root / "AB");
  const std::string text(1024, 'x');
  for (int b = 0; b < bundles; ++b) {
    brio::engine::BundleWriter writer;
    const std::string directory = "Assets/Content/Bench" + std::to_string(b);
    for (int a = 0; a < perBundle; ++a) {
      content.paths.push_back(directory + "/asset" + std::to_string(a) + ".txt");
      writer.Add(content.paths.back(), AssetKind::Text, std::vector<uint8_t>(text.begin(), text.end()));
    }
    std::vector<uint8_t> archive = writer.Serialize();
    std::ofstream out(content.root / "AB" / SysAsset::ComputePathHash(directory + "/x"), std::ios::binary);
    out << std::string(SysAsset::ABPadding, '\0');
    out.write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
  }
  return content;
}

// A fresh engine with the service, reading from `content`.
SysAsset* FreshService(const Content& content) {
  brio::engine::Engine::Reset();
  brio::engine::Application::set_streamingAssetsPath(content.root.string());
  brio::engine::Application::set_persistentDataPath((content.root / "none").string());
  auto* object = brio::engine::SceneObject::Create("SysAsset");
  brio::engine::SceneDirector::KeepAcrossScenes(object);
  SysAsset* service = object->Attach<SysAsset>();
  service->expire = 1000.0f;
  return service;
}

void AsyncRequests(benchmark::State& state) {
  const Content& content = ContentOf(50, 20);
  int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SysAsset* service = FreshService(content);
    state.ResumeTiming();
    size_t done = 0;
    for (const std::string& path : content.paths) {
      service->LoadAssetAsync(path, [&done](const AssetLoadResult& result) { done += result.asset != nullptr; });
    }
    while (done < content.paths.size()) {
      brio::engine::Engine::Step(1.0f / 60.0f);
      ++frames;
    }
  }
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
  state.counters["requests"] = static_cast<double>(content.paths.size());
}

// Every asset of `content` through SysAsset::LoadAsset, on a fresh service.
void LoadEverySynchronously(benchmark::State& state, const Content& content) {
  for (auto _ : state) {
    state.PauseTiming();
    SysAsset* service = FreshService(content);
    state.ResumeTiming();
    for (const std::string& path : content.paths) {
      if (service->LoadAsset(path) == nullptr) state.SkipWithError("asset missing");
    }
  }
}

void SyncRequests(benchmark::State& state) { LoadEverySynchronously(state, ContentOf(50, 20)); }
void ServiceLoadAll(benchmark::State& state) { LoadEverySynchronously(state, ContentOf(1, 1000)); }

void BundleLoadAll(benchmark::State& state) {
  const Content& content = ContentOf(1, 1000);
  const std::string file = (content.root / "AB" / SysAsset::ComputePathHash(content.paths[0])).string();
  for (auto _ : state) {
    auto bundle = brio::engine::Bundle::Open(file, SysAsset::ABPadding);
    for (const std::string& path : content.paths) {
      if (!bundle->Load(path, AssetKind::Any)) state.SkipWithError("asset missing");
    }
    bundle->UnloadAll();
  }
}

BENCHMARK(AsyncRequests)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SyncRequests)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ServiceLoadAll)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BundleLoadAll)->Unit(benchmark::kMillisecond)->UseRealTime();
BRIO_BENCH_COMPARE("AsyncRequests", "SyncRequests");
BRIO_BENCH_COMPARE("ServiceLoadAll", "BundleLoadAll");

}  // namespace
