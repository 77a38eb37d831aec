// Bundle archives against plain files holding the same bytes, on a warm
// page cache:
//   Open*:  opening a bundle of 1 000 assets (header and index read and
//           validated) against listing a folder of the same 1 000 files;
//   Read*:  opening the bundle and reading every asset synchronously, as
//           engine objects, against opening and reading each plain file
//           (open, size, one read, close).
// Assets are 1 KiB and 16 KiB of text. The ratio lines give the bundle's
// time over the plain files' per asset size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <brio/engine/bundle/bundle.h>
#include <brio/engine/bundle/bundle_writer.h>
#include "support/ratio.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using brio::engine::Bundle;
using brio::engine::AssetKind;

constexpr int kAssets = 1000;
constexpr uint64_t kPrefix = 64;

struct Fixture {
  std::unique_ptr<brio::bench::ScratchFolder> scratch;  // removed when the run ends
  fs::path folder;
  fs::path bundle;
  std::vector<std::string> names;
  std::vector<fs::path> files;
};

// One bundle and one folder of plain files per asset size, made once.
const Fixture& FixtureFor(size_t assetSize) {
  static std::map<size_t, Fixture> fixtures;
  auto found = fixtures.find(assetSize);
  if (found != fixtures.end()) return found->second;
  Fixture& fixture = fixtures[assetSize];
  fixture.scratch = std::make_unique<brio::bench::ScratchFolder>("bundle-" + std::to_string(assetSize));
  fixture.folder = fixture.scratch->path();
  fs::create_directories(fixture.folder / "plain");
  std::mt19937 random(42);
  brio::engine::BundleWriter writer;
  for (int i = 0; i < kAssets; ++i) {
    std::string text(assetSize, ' ');
    for (char& c : text) c = static_cast<char>('a' + random() % 26);
    std::string name = "Assets/Content/Bench/asset" + std::to_string(i) + ".txt";
    fixture.names.push_back(name);
    fixture.files.push_back(fixture.folder / "plain" / ("asset" + std::to_string(i) + ".txt"));
    std::ofstream(fixture.files.back(), std::ios::binary) << text;
    writer.Add(name, AssetKind::Text, std::vector<uint8_t>(text.begin(), text.end()));
  }
  std::vector<uint8_t> archive = writer.Serialize();
  fixture.bundle = fixture.folder / "bench.ab";
  std::ofstream out(fixture.bundle, std::ios::binary);
  out << std::string(kPrefix, '\0');
  out.write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
  return fixture;
}

void OpenBundle(benchmark::State& state) {
  const Fixture& fixture = FixtureFor(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    auto bundle = Bundle::Open(fixture.bundle.string(), kPrefix);
    if (!bundle || !bundle->Contains(fixture.names.back())) state.SkipWithError("bundle did not open");
    benchmark::DoNotOptimize(bundle);
  }
}

void OpenPlainFolder(benchmark::State& state) {
  const Fixture& fixture = FixtureFor(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(fixture.folder / "plain")) count += entry.is_regular_file();
    if (count != kAssets) state.SkipWithError("files missing");
  }
}

void ReadBundle(benchmark::State& state) {
  const Fixture& fixture = FixtureFor(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    auto bundle = Bundle::Open(fixture.bundle.string(), kPrefix);
    for (const std::string& name : fixture.names) {
      auto asset = bundle->Load(name, AssetKind::Text);
      if (!asset) state.SkipWithError("asset missing");
      benchmark::DoNotOptimize(asset.get());
    }
    bundle->UnloadAll();
  }
  state.SetBytesProcessed(state.iterations() * kAssets * state.range(0));
}

void ReadPlainFiles(benchmark::State& state) {
  const Fixture& fixture = FixtureFor(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    for (const fs::path& file : fixture.files) {
      // The fastest plain way: open, size, one read, close.
      int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
      struct stat info {};
      fstat(fd, &info);
      std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
      if (fd < 0 || read(fd, bytes.data(), bytes.size()) != info.st_size) state.SkipWithError("file missing");
      close(fd);
      benchmark::DoNotOptimize(bytes.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * kAssets * state.range(0));
}

BENCHMARK(OpenBundle)->Arg(1024)->Arg(16384)->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenPlainFolder)->Arg(1024)->Arg(16384)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadBundle)->Arg(1024)->Arg(16384)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadPlainFiles)->Arg(1024)->Arg(16384)->Unit(benchmark::kMicrosecond);

BRIO_BENCH_COMPARE("OpenBundle", "OpenPlainFolder");
BRIO_BENCH_COMPARE("ReadBundle", "ReadPlainFiles");

}  // namespace
