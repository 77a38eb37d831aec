// The file kit's byte work against the standard tools, as a user meets both:
// whole processes started the same way (through the shell), ours being
// brio-kit over the same library. LZMA unpacking against `xz -d`, MD5
// against `md5sum`, zlib packing and unpacking against Python's zlib
// module, on two kinds of deterministic content:
//   text    64 MiB of sentences of pseudo-random words (about 4:1 for zlib),
//           like text assets;
//   bundle  16 MiB in 64 KiB blocks, three of four incompressible (as the
//           packed textures and sounds of a bundle are) and one of text.
// Each iteration runs brio-kit, the tool, and the same call inside this
// process; the ratio is brio-kit's time over the tool's. The in-process
// rate stands beside it (inproc_MBps, with its allocations) to show what
// starting a process costs. Outputs are checked after the runs: unpacked
// files must equal the source, MD5s must agree.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <brio/core/file_kit.h>
#include "support/alloc_counter.h"
#include "support/ratio.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

enum class Content { Text, Bundle };

struct Files {
  fs::path dir;
  size_t size = 0;
  std::string source, lzma, zlib;
};

uint64_t Next(uint64_t& state) {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return state;
}

void AppendText(std::string& out, size_t size, uint64_t& state) {
  const size_t end = out.size() + size;
  while (out.size() < end) {
    uint64_t word = Next(state);
    out += "token" + std::to_string(word % 4096) + ((word >> 20) % 9 == 0 ? ".\n" : " ");
  }
  out.resize(end);
}

std::string Make(Content content) {
  uint64_t state = 0x9E3779B97F4A7C15ull;
  std::string bytes;
  if (content == Content::Text) {
    AppendText(bytes, 64u << 20, state);
    return bytes;
  }
  constexpr size_t kBlock = 64u << 10;
  for (int block = 0; block < 256; ++block) {
    if (block % 4 == 3) {
      AppendText(bytes, kBlock, state);
      continue;
    }
    for (size_t i = 0; i < kBlock; i += 8) {
      uint64_t word = Next(state);
      bytes.append(reinterpret_cast<const char*>(&word), 8);
    }
  }
  return bytes;
}

void Require(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what);
}

const Files& Prepared(Content content) {
  static std::map<Content, Files> made;
  if (auto found = made.find(content); found != made.end()) return found->second;
  static const brio::bench::ScratchFolder folder("file-kit");
  Files& f = made[content];
  f.dir = folder.path() / (content == Content::Text ? "text" : "bundle");
  fs::create_directories(f.dir);
  f.source = (f.dir / "source.bin").string();
  f.lzma = (f.dir / "source.lzma").string();
  f.zlib = (f.dir / "source.z").string();
  const std::string bytes = Make(content);
  f.size = bytes.size();
  std::ofstream(f.source, std::ios::binary) << bytes;
  Require(brio::FileKit::CompressLZMA(f.source, f.lzma), "pack lzma");
  Require(brio::FileKit::Compress(f.source, f.zlib), "pack zlib");
  return f;
}

double Seconds(const std::function<void()>& work) {
  auto start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void Shell(const std::string& command) { Require(std::system(command.c_str()) == 0, command); }

// brio-kit with its report line silenced, as the tools print nothing.
std::string Kit(const std::string& arguments) { return std::string(BRIO_KIT) + " " + arguments + " > /dev/null"; }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Sides {
  std::string kit;                   // brio-kit's command line
  std::string tool;                  // the tool's command line
  std::function<void()> inProcess;   // the library call brio-kit makes
  std::function<void()> check;       // after the runs: both did the work
};

// One warm-up of each side (page cache, first-run costs), then each
// iteration times all three; reports the rates and brio-kit ÷ tool.
void SideBySide(benchmark::State& state, size_t bytes, const Sides& sides) {
  Shell(sides.kit);
  Shell(sides.tool);
  sides.inProcess();
  double kitTime = 0, toolTime = 0, inProcessTime = 0;
  uint64_t allocations = 0;
  for (auto _ : state) {
    kitTime += Seconds([&] { Shell(sides.kit); });
    toolTime += Seconds([&] { Shell(sides.tool); });
    const uint64_t before = brio::bench::AllocationCount();
    inProcessTime += Seconds(sides.inProcess);
    allocations += brio::bench::AllocationCount() - before;
  }
  try {
    sides.check();
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
    return;
  }
  const double megabytes = static_cast<double>(bytes) * static_cast<double>(state.iterations()) / 1e6;
  state.counters["kit_MBps"] = megabytes / kitTime;
  state.counters["tool_MBps"] = megabytes / toolTime;
  brio::bench::ReportRatio(state, kitTime, toolTime);
  state.counters["inproc_MBps"] = megabytes / inProcessTime;
  state.counters["inproc_allocs"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

const std::string kPython = "python3 -c \"import sys, zlib; data = open(sys.argv[1], 'rb').read(); ";

// Unpacked outputs must hold exactly the source.
std::function<void()> SameAsSource(const Files& f, std::vector<std::string> outputs) {
  return [&f, outputs] {
    const std::string source = ReadAll(f.source);
    for (const std::string& output : outputs) Require(ReadAll(output) == source, output + " differs from the source");
  };
}

void LzmaUnpackVsXz(benchmark::State& state, Content content) {
  const Files& f = Prepared(content);
  const std::string kit = (f.dir / "lzma-kit.out").string(), xz = (f.dir / "lzma-xz.out").string(),
                    own = (f.dir / "lzma-own.out").string();
  SideBySide(state, f.size,
             {Kit("unlzma " + f.lzma + " " + kit), "xz --format=lzma -d -c " + f.lzma + " > " + xz,
              [&] { Require(brio::FileKit::UncompressLZMA(f.lzma, own), "unpack"); }, SameAsSource(f, {kit, xz, own})});
}

void Md5VsMd5sum(benchmark::State& state, Content content) {
  const Files& f = Prepared(content);
  const std::string kit = (f.dir / "md5-kit.txt").string(), tool = (f.dir / "md5-tool.txt").string();
  std::string own;
  SideBySide(state, f.size,
             {std::string(BRIO_KIT) + " md5 " + f.source + " > " + kit, "md5sum " + f.source + " > " + tool,
              [&] { own = brio::FileKit::ComputeHash(f.source, "x2"); },
              [&] {
                const std::string line = own + "  " + f.source + "\n";
                Require(ReadAll(kit) == line && ReadAll(tool) == line, "the MD5s disagree");
              }});
}

void ZlibPackVsPython(benchmark::State& state, Content content) {
  const Files& f = Prepared(content);
  const std::string kit = (f.dir / "zlib-kit.z").string(), python = (f.dir / "zlib-py.z").string(),
                    own = (f.dir / "zlib-own.z").string();
  SideBySide(state, f.size,
             {Kit("zlib " + f.source + " " + kit),
              kPython + "open(sys.argv[2], 'wb').write(zlib.compress(data))\" " + f.source + " " + python,
              [&] { Require(brio::FileKit::Compress(f.source, own), "pack"); },
              [&] {
                // The same library at the same level: the same stream.
                Require(ReadAll(kit) == ReadAll(python) && ReadAll(own) == ReadAll(python), "the zlib streams differ");
              }});
}

void ZlibUnpackVsPython(benchmark::State& state, Content content) {
  const Files& f = Prepared(content);
  const std::string kit = (f.dir / "unzlib-kit.out").string(), python = (f.dir / "unzlib-py.out").string(),
                    own = (f.dir / "unzlib-own.out").string();
  SideBySide(state, f.size,
             {Kit("unzlib " + f.zlib + " " + kit),
              kPython + "open(sys.argv[2], 'wb').write(zlib.decompress(data))\" " + f.zlib + " " + python,
              [&] { Require(brio::FileKit::Uncompress(f.zlib, own), "unpack"); }, SameAsSource(f, {kit, python, own})});
}

#define BRIO_FILE_KIT_BENCH(function, iterations)                                                      \
  BENCHMARK_CAPTURE(function, text, Content::Text)->Unit(benchmark::kMillisecond)->Iterations(iterations); \
  BENCHMARK_CAPTURE(function, bundle, Content::Bundle)->Unit(benchmark::kMillisecond)->Iterations(iterations)

BRIO_FILE_KIT_BENCH(LzmaUnpackVsXz, 3);
BRIO_FILE_KIT_BENCH(Md5VsMd5sum, 5);
BRIO_FILE_KIT_BENCH(ZlibPackVsPython, 3);
BRIO_FILE_KIT_BENCH(ZlibUnpackVsPython, 5);

}  // namespace
