// A full hot update: 200 LZMA-packed bundles of mixed sizes (4 KiB to 2 MiB,
// about 80 MiB unpacked) fetched from the embedded content server by
// MgrUpgrade, one batch per core, frames stepped by Engine::Step, every file
// unpacked and MD5-verified into an empty cache.
//
// Baseline, in the same run against the same server: `curl --parallel
// --parallel-max N` fetching the same ".zip" files, then `xz --format=lzma -d`
// unpacking them, one xz process per file, N at a time (xargs -P N); N is the
// number of cores. The baseline does not verify hashes.
//
// Counters: update_s and baseline_s (wall seconds of one run each) and
// ratio = update_s / baseline_s. The manual time is the update's.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "content_server/content_server.h"
#include <brio/core/file_kit.h>
#include <brio/core/path_kit.h>
#include <brio/engine/application.h>
#include <brio/engine/frame_loop.h>
#include <brio/engine/resources.h>
#include <brio/launcher/mgr_upgrade.h>
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kBundles = 200;

void Write(const fs::path& file, const std::string& content) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
}

// Words from a fixed generator: packs to roughly a quarter, not to nothing.
std::string Content(int index, size_t size) {
  static const char* const kWords[] = {"alpha", "bravo", "cargo", "delta", "ember", "fjord", "gamma", "haze",
                                       "ingot", "jolt",  "krill", "lumen", "mirth", "nadir", "orbit", "prism"};
  uint32_t state = 2654435761u * static_cast<uint32_t>(index + 1);
  std::string text;
  text.reserve(size + 16);
  while (text.size() < size) {
    state = state * 1664525u + 1013904223u;
    text += kWords[(state >> 16) % 16];
    text += std::to_string((state >> 4) % 4099);
    text += ((state >> 12) % 11 == 0) ? '\n' : ' ';
  }
  text.resize(size);
  return text;
}

int Cores() { return std::max(1u, std::thread::hardware_concurrency()); }

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

// The server folder, packed once per process on every core, and the server.
struct Site {
  Site() : server(folder / "site") {
    const auto ab = folder / "site/StreamingAssets/AB";
    std::vector<std::string> lines(kBundles);
    std::vector<std::thread> packers;
    for (int worker = 0; worker < Cores(); ++worker) {
      packers.emplace_back([&, worker] {
        for (int i = worker; i < kBundles; i += Cores()) {
          const std::string name = "b" + std::to_string(1000 + i) + ".ab";
          const auto plain = folder / "plain" / name;
          const auto content = Content(i, size_t{4096} << (i % 10));
          Write(plain, content);
          if (!brio::FileKit::CompressLZMA(plain, ab / (name + ".zip"))) throw std::runtime_error("could not pack " + name);
          lines[i] = name + "|" + brio::FileKit::ComputeHash(plain, "x2") + "|" + std::to_string(content.size()) + "\r\n";
          unpacked += static_cast<int64_t>(content.size());
        }
      });
    }
    for (auto& packer : packers) packer.join();
    std::string index;
    for (const auto& line : lines) index += line;
    Write(ab / "files.txt", index);
    Write(ab / "version.txt", R"({"major":1,"minor":0,"patch":0,"build":2,"revision":0,"time":""})");
    fs::remove_all(folder / "plain");
    server.Start();

    Write(folder / "pkg/AB/sign.txt", "sign");
    Write(folder / "pkg/AB/version.txt", R"({"major":1,"minor":0,"patch":0,"build":1,"revision":0,"time":""})");
    Write(folder / "pkg/AB/files.txt", "");
    Write(folder / "pkg/AB/ABManifest.abmanifest", "manifest");
    Write(folder / "res/Core/MgrUpgrade.tmpl",
          "object \"MgrUpgrade\" {\n  component MgrUpgrade { cdn: \"" + server.url() + "\" }\n}\n");
    brio::engine::Application::set_persistentDataPath(folder / "data");
    brio::engine::Application::set_streamingAssetsPath(folder / "pkg");
    brio::engine::Application::set_resourcesPath(folder / "res");
    brio::PathKit::Startup();
  }
  ~Site() {
    server.Stop();
  }

  brio::bench::ScratchFolder scratch{"update"};
  const fs::path folder = scratch.path();
  brio::tools::ContentServer server;
  std::atomic<int64_t> unpacked{0};
};

Site& TheSite() {
  static Site site;
  return site;
}

// Steps frames until the operation started by `start` calls back.
template <class Result, class Start>
Result StepUntilCallback(Start start) {
  std::optional<Result> result;
  start([&result](Result got) { result = got; });
  while (!result) brio::engine::Engine::Step(0.016f);
  return *result;
}

// One update into an empty cache; returns its wall seconds.
double Update(Site& site) {
  brio::engine::Engine::Reset();
  brio::engine::Resources::ClearCache();
  fs::remove_all(site.folder / "data");
  auto* service = brio::MgrUpgrade::Instance();
  if (StepUntilCallback<brio::CheckUpdateResult>([service](auto done) { service->CheckUpdate(done); }) !=
      brio::CheckUpdateResult::AssetsUpdate) {
    throw std::runtime_error("the check found no update");
  }
  const auto start = Clock::now();
  const bool ok = StepUntilCallback<bool>([service](auto done) { service->DownloadFileList(done); });
  const std::chrono::duration<double> seconds = Clock::now() - start;
  if (!ok || service->count() != kBundles) throw std::runtime_error("the update did not finish");
  return seconds.count();
}

// curl fetching every ".zip" N at a time, then xz unpacking them N at a time.
double Baseline(Site& site) {
  const auto out = site.folder / "curl";
  fs::remove_all(out);
  fs::create_directories(out);
  std::string config;
  for (int i = 0; i < kBundles; ++i) {
    const std::string zip = "b" + std::to_string(1000 + i) + ".ab.zip";
    config += "url = \"" + site.server.url() + "/StreamingAssets/AB/" + zip + "\"\noutput = \"" + (out / zip).string() + "\"\n";
  }
  Write(site.folder / "curl.conf", config);
  const auto cores = std::to_string(Cores());
  const auto start = Clock::now();
  Run("curl --no-progress-meter --fail --parallel --parallel-max " + cores + " --config " + Quoted(site.folder / "curl.conf"));
  Run("cd " + Quoted(out) + " && ls *.zip | xargs -P " + cores + " -I{} xz --format=lzma -d --suffix=.zip {}");
  const std::chrono::duration<double> seconds = Clock::now() - start;
  return seconds.count();
}

void BM_UpdateAgainstCurlAndXz(benchmark::State& state) {
  auto& site = TheSite();
  double update = 0;
  double baseline = 0;
  for (auto _ : state) {
    const double seconds = Update(site);
    state.SetIterationTime(seconds);
    update += seconds;
    baseline += Baseline(site);
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["update_s"] = update / runs;
  state.counters["baseline_s"] = baseline / runs;
  state.counters["ratio"] = update / baseline;
  state.counters["cores"] = Cores();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * site.unpacked.load());
}
BENCHMARK(BM_UpdateAgainstCurlAndXz)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
