// The hot update as a user meets it: the real brio-player process (update
// check included, its own frame pacing, every bundle unpacked and checked by
// MD5 into an empty cache) against the same work done with the well-known
// tools: `curl --parallel` fetching the same ".zip" files, `xz -d` unpacking
// them (N processes at a time, each taking count / 8N files, at least one)
// and `md5sum -c` checking them.
// Both fetch from one nginx on loopback serving one server folder, both are
// whole processes started the same way, N is the player's batch count (the
// number of cores).
//
// Content does not compress (random bytes), as bundles of textures and
// sounds do not; it is packed in the LZMA-alone layout with the content
// build's 4 MiB dictionary (by `xz --lzma1=preset=0,dict=4MiB`, which packs
// random data quickly; the unpacking side does the same work either way).
//
// Three sets: 200 bundles of 4 KiB to 2 MiB, 2 000 bundles of 1 to 8 KiB, 20
// bundles of 20 MiB. Counters per set: ours_s and base_s (wall seconds of one
// run, averaged), the ratio ours ÷ baseline in time (lower is better), and
// the peak memory of the player and of the baseline's largest process.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <brio/core/file_kit.h>
#include "nginx_site/nginx_site.h"
#include "support/ratio.h"
#include "support/scratch_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct SetSpec {
  const char* name;
  int count;
  size_t smallest;
  size_t largest;
};

constexpr SetSpec kSets[] = {
    {"200x4KiB-2MiB", 200, 4096, 2 << 20},
    {"2000x1-8KiB", 2000, 1024, 8192},
    {"20x20MiB", 20, 20 << 20, 20 << 20},
};

int Cores() { return std::max(1u, std::thread::hardware_concurrency()); }

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

void Write(const fs::path& file, const std::string& content) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
}

// Sizes spread evenly on a log scale between the bounds.
size_t SizeOf(const SetSpec& set, int index) {
  if (set.smallest == set.largest) return set.smallest;
  double t = static_cast<double>(index % 97) / 96.0;
  return static_cast<size_t>(static_cast<double>(set.smallest) * std::pow(static_cast<double>(set.largest) / set.smallest, t));
}

// One whole process, its wall time and its peak memory (the largest of the
// process and the descendants it waited for).
struct ProcessRun {
  double seconds = 0;
  double peakMiB = 0;
};

ProcessRun Spawn(const std::vector<std::string>& arguments, const fs::path& output) {
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  const auto start = Clock::now();
  pid_t pid = -1;
  int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start " + arguments[0]);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  ProcessRun run;
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(arguments[0] + " failed (status " + std::to_string(status) + "), see " + output.string());
  }
  return run;
}

// A server folder for one set, the package the player starts from, and the
// lists the baseline works from; made once per process.
struct UpdateSet {
  UpdateSet(const SetSpec& spec, const fs::path& folder) : folder(folder), count(spec.count) {
    const auto ab = folder / "site/StreamingAssets/AB";
    const auto plain = folder / "plain";
    fs::create_directories(ab);
    fs::create_directories(plain);
    std::mt19937_64 random(spec.count);
    std::string index, sums, curl;
    for (int i = 0; i < spec.count; ++i) {
      const std::string name = "b" + std::to_string(10000 + i) + ".ab";
      std::string content(SizeOf(spec, i), '\0');
      for (auto& byte : content) byte = static_cast<char>(random() >> 56);
      Write(plain / name, content);
      const auto hash = brio::FileKit::ComputeHash(content.empty() ? std::vector<uint8_t>{} : std::vector<uint8_t>(content.begin(), content.end()), "x2");
      index += name + "|" + hash + "|" + std::to_string(content.size()) + "\r\n";
      sums += hash + "  " + name + "\n";
      curl += "url = \"/StreamingAssets/AB/" + name + ".zip\"\noutput = \"" + name + ".zip\"\n";
      bytes += static_cast<int64_t>(content.size());
    }
    Run("cd " + Quoted(plain) + " && ls | xargs -P " + std::to_string(Cores()) +
        " -n 8 sh -c 'for f; do xz --format=lzma --lzma1=preset=0,dict=4MiB -c \"$f\" > " + Quoted(ab) + "/\"$f\".zip; done' _");
    fs::remove_all(plain);
    Write(ab / "files.txt", index);
    Write(ab / "version.txt", R"({"major":1,"minor":0,"patch":0,"build":2,"revision":0,"time":""})");
    Write(folder / "md5sums.txt", sums);
    curlList = curl;
    Write(folder / "pkg/AB/sign.txt", "sign");
    Write(folder / "pkg/AB/version.txt", R"({"major":1,"minor":0,"patch":0,"build":1,"revision":0,"time":""})");
    Write(folder / "pkg/AB/files.txt", "");
  }

  fs::path folder;
  int count = 0;
  std::string curlList;  // curl's config, the addresses still without the server
  int64_t bytes = 0;
};

// The player needs a real bundle manifest to end its start; the demo's
// package (built by the player itself on its first start) has one.
void CopyDemoManifest(const fs::path& scratch, const fs::path& package) {
  Spawn({BRIO_PLAYER, "--update-only", "--persistent", (scratch / "warm-up").string()}, scratch / "warm-up.log");
  fs::copy_file(fs::path(BRIO_BINARY_DIR) / "player/demo/package/StreamingAssets/AB/ABManifest.abmanifest",
                package / "AB/ABManifest.abmanifest", fs::copy_options::overwrite_existing);
}

ProcessRun Ours(const UpdateSet& set, const std::string& cdn) {
  const auto cache = set.folder / "player";
  fs::remove_all(cache);
  auto run = Spawn({BRIO_PLAYER, "--cdn", cdn, "--data", (set.folder / "pkg").string(), "--persistent", cache.string(), "--update-only"},
                   set.folder / "player.log");
  std::ifstream log(set.folder / "player.log");
  std::stringstream text;
  text << log.rdbuf();
  if (text.str().find("update: ") == std::string::npos || text.str().find("manifest: ") == std::string::npos) {
    throw std::runtime_error("the player did not update, see " + (set.folder / "player.log").string());
  }
  return run;
}

ProcessRun Baseline(const UpdateSet& set, const std::string& cdn) {
  const auto out = set.folder / "curl";
  fs::remove_all(out);
  fs::create_directories(out);
  std::string config = set.curlList;
  for (size_t at = 0; (at = config.find("url = \"/", at)) != std::string::npos; at += 8) config.insert(at + 7, cdn);
  Write(set.folder / "curl.conf", config);
  const auto n = std::to_string(Cores());
  // Eight xz processes' worth of files per slot, handed out as slots free
  // up: few processes for many small files, one file each for a few large.
  const auto share = std::to_string(std::max(1, set.count / (8 * Cores())));
  const std::string script = "cd " + Quoted(out) + " && curl --silent --show-error --fail --parallel --parallel-max " + n + " --config " +
                             Quoted(set.folder / "curl.conf") + " && ls | xargs -P " + n + " -n " + share + " xz --format=lzma -d --suffix=.zip" +
                             " && md5sum --quiet -c " + Quoted(set.folder / "md5sums.txt");
  return Spawn({"sh", "-c", script}, set.folder / "baseline.log");
}

void BM_PlayerUpdateAgainstCurlXzMd5sum(benchmark::State& state) {
  static brio::bench::ScratchFolder scratch("update");
  const auto& spec = kSets[state.range(0)];
  state.SetLabel(spec.name);
  const auto folder = scratch.path() / spec.name;
  UpdateSet set(spec, folder);
  CopyDemoManifest(scratch.path(), folder / "pkg");
  brio::tools::NginxSite site(folder / "site", folder / "nginx");
  double ours = 0, base = 0, oursPeak = 0, basePeak = 0;
  for (auto _ : state) {
    auto player = Ours(set, site.url());
    auto tools = Baseline(set, site.url());
    state.SetIterationTime(player.seconds);
    ours += player.seconds;
    base += tools.seconds;
    oursPeak = std::max(oursPeak, player.peakMiB);
    basePeak = std::max(basePeak, tools.peakMiB);
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["ours_s"] = ours / runs;
  state.counters["base_s"] = base / runs;
  brio::bench::ReportRatio(state, ours, base);
  state.counters["ours_peak_MiB"] = oursPeak;
  state.counters["base_peak_MiB"] = basePeak;
  state.counters["batches"] = Cores();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * set.bytes);
  fs::remove_all(folder);
}
BENCHMARK(BM_PlayerUpdateAgainstCurlXzMd5sum)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
