// The file kit's byte work against the standard tools, side by side in one
// run, on the same 64 MiB of deterministic, compressible data: LZMA unpacking
// against `xz -d`, MD5 against `md5sum`, zlib packing and unpacking against
// Python's zlib module. Each iteration times both sides; the counters give
// MB/s for each and ours divided by theirs (above 1: we are faster). The
// tools run as subprocesses, so their time includes starting the process.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include <brio/core/file_kit.h>
#include "support/alloc_counter.h"
#include "support/ratio.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr size_t kSize = 64u << 20;

struct Files {
  fs::path dir;
  std::string source, lzma, zlib;
};

// Sentences of pseudo-random words: about 4:1 for zlib, like text assets.
std::string Content() {
  std::string text;
  text.reserve(kSize);
  uint64_t state = 0x9E3779B97F4A7C15ull;
  while (text.size() < kSize) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    text += "token" + std::to_string(state % 4096) + ((state >> 20) % 9 == 0 ? ".\n" : " ");
  }
  text.resize(kSize);
  return text;
}

void Require(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what);
}

const Files& Prepared() {
  static const Files files = [] {
    static const brio::bench::ScratchFolder folder("file-kit");
    Files f;
    f.dir = folder.path();
    f.source = (f.dir / "source.bin").string();
    f.lzma = (f.dir / "source.lzma").string();
    f.zlib = (f.dir / "source.z").string();
    std::ofstream(f.source, std::ios::binary) << Content();
    Require(brio::FileKit::CompressLZMA(f.source, f.lzma), "pack lzma");
    Require(brio::FileKit::Compress(f.source, f.zlib), "pack zlib");
    return f;
  }();
  return files;
}

double Seconds(const std::function<void()>& work) {
  auto start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void Tool(const std::string& command) { Require(std::system(command.c_str()) == 0, command); }

// Runs ours and theirs once per iteration; reports both rates and their ratio.
void SideBySide(benchmark::State& state, size_t bytes, const std::function<void()>& ours, const std::function<void()>& theirs) {
  double oursTime = 0, theirsTime = 0;
  uint64_t allocations = 0;
  for (auto _ : state) {
    uint64_t before = brio::bench::AllocationCount();
    oursTime += Seconds(ours);
    allocations += brio::bench::AllocationCount() - before;
    theirsTime += Seconds(theirs);
  }
  double megabytes = static_cast<double>(bytes) * static_cast<double>(state.iterations()) / 1e6;
  state.counters["ours_MBps"] = megabytes / oursTime;
  state.counters["tool_MBps"] = megabytes / theirsTime;
  brio::bench::ReportRatio(state, oursTime, theirsTime);
  state.counters["ours_allocs"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

const std::string kPython = "python3 -c \"import sys, zlib; data = open(sys.argv[1], 'rb').read(); ";

void LzmaUnpackVsXz(benchmark::State& state) {
  const Files& f = Prepared();
  std::string ours = (f.dir / "lzma-ours.out").string(), theirs = (f.dir / "lzma-xz.out").string();
  SideBySide(
      state, kSize, [&] { Require(brio::FileKit::UncompressLZMA(f.lzma, ours), "unpack"); },
      [&] { Tool("xz --format=lzma -d -c " + f.lzma + " > " + theirs); });
}

void Md5VsMd5sum(benchmark::State& state) {
  const Files& f = Prepared();
  SideBySide(
      state, kSize, [&] { Require(brio::FileKit::ComputeHash(f.source, "x2").size() == 32, "hash"); },
      [&] { Tool("md5sum " + f.source + " > /dev/null"); });
}

void ZlibPackVsPython(benchmark::State& state) {
  const Files& f = Prepared();
  std::string ours = (f.dir / "zlib-ours.z").string(), theirs = (f.dir / "zlib-py.z").string();
  SideBySide(
      state, kSize, [&] { Require(brio::FileKit::Compress(f.source, ours), "pack"); },
      [&] { Tool(kPython + "open(sys.argv[2], 'wb').write(zlib.compress(data))\" " + f.source + " " + theirs); });
}

void ZlibUnpackVsPython(benchmark::State& state) {
  const Files& f = Prepared();
  std::string ours = (f.dir / "zlib-ours.out").string(), theirs = (f.dir / "zlib-py.out").string();
  SideBySide(
      state, kSize, [&] { Require(brio::FileKit::Uncompress(f.zlib, ours), "unpack"); },
      [&] { Tool(kPython + "open(sys.argv[2], 'wb').write(zlib.decompress(data))\" " + f.zlib + " " + theirs); });
}

BENCHMARK(LzmaUnpackVsXz)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Md5VsMd5sum)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ZlibPackVsPython)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ZlibUnpackVsPython)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
