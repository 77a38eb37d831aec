// The boot as a user meets it: the real brio-player, a process of its own,
// from its start until the demo module's entry runs (the line "boot: entry
// running after ..." on its output; the process is then stopped), against a
// deployment of the demo content with the signed demo module served by the
// embedded content server on loopback.
//
//   Boot/fresh  an empty cache: check, download of every bundle, manifest,
//               code load, entry clone.
//   Boot/warm   the cache of the fresh run: the check and a download step
//               that finds nothing, then the rest.
//
// Baselines, in the same run against the same server, as whole processes:
//   fresh  what a script does to fetch the same deployment: one curl
//          (--parallel, one transfer per core) for "version.txt",
//          "files.txt", the manifest and every packed bundle, xz
//          --format=lzma -d on each bundle (xargs -P cores), md5sum -c of
//          every file against the index;
//   warm   what a script does to find the cache current: one curl for
//          "version.txt" and "files.txt", md5sum -c of the cache.
// The baselines load no code and start no engine; the player does both.
//
// Counters: ours_s and base_s (wall seconds per run), the ratio, and the
// player's own split of its run (setup, check, download, manifest, code
// load, entry clone), from its summary line.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "content_server/content_server.h"
#include "support/ratio.h"
#include "support/scratch_folder.h"
#include "tools/build/content_build.h"
#include "tools/build/framework_resources.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Deployment {
  brio::bench::ScratchFolder folder{"boot"};
  fs::path package;    // holds "AB": a thin one, at an older build
  fs::path resources;  // the built-in resources, with the key and the module's name
  fs::path server;     // the server's folder (holds "StreamingAssets/AB")
};

const Deployment& TheDeployment() {
  static Deployment made;
  static const bool built = [] {
    const fs::path demo = fs::path(BRIO_SOURCE_DIR) / "examples/content";
    brio::build::BuildOptions full;
    full.source = demo;
    full.out = made.folder.path() / "full";
    full.version.build = 1;
    full.modules = {BRIO_DEMO_MODULE};
    full.signingKey = BRIO_DEMO_KEY;
    full.frameworkResources = brio::build::FrameworkResources();
    brio::build::BuildContent(full);
    fs::create_directories(made.folder.path() / "thin/Assets");
    fs::copy(demo / "Resources", made.folder.path() / "thin/Resources", fs::copy_options::recursive);
    brio::build::BuildOptions thin;
    thin.source = made.folder.path() / "thin";
    thin.out = made.folder.path() / "package";
    thin.frameworkResources = brio::build::FrameworkResources();
    brio::build::BuildContent(thin);
    made.package = brio::build::OutputLayout(thin.out).package.parent_path();
    made.resources = brio::build::OutputLayout(full.out).resources;
    made.server = full.out / "Server";
    return true;
  }();
  (void)built;
  return made;
}

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Runs the player until it prints the entry line; returns that line and
// the wall seconds from the spawn to it. The process is then stopped.
std::pair<std::string, double> BootOnce(const std::string& cdn, const fs::path& device) {
  const Deployment& deployment = TheDeployment();
  std::vector<std::string> args = {BRIO_PLAYER,   "--cdn",       cdn, "--data", deployment.package.string(),
                                   "--resources", deployment.resources.string(), "--persistent", device.string(),
                                   "--seconds",   "60"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid = 0;
  const auto start = Clock::now();
  int failed = posix_spawn(&pid, BRIO_PLAYER, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (failed != 0) throw std::runtime_error("cannot start brio-player");
  std::FILE* lines = fdopen(out[0], "r");
  std::string found;
  double seconds = 0;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, lines) != nullptr) {
    std::string line(buffer);
    if (line.rfind("boot: entry running after", 0) == 0) {
      seconds = Since(start);
      found = line;
      break;
    }
  }
  kill(pid, SIGTERM);
  while (std::fgets(buffer, sizeof buffer, lines) != nullptr) {
  }
  std::fclose(lines);
  int status = 0;
  waitpid(pid, &status, 0);
  if (found.empty()) throw std::runtime_error("brio-player ended before its entry ran");
  return {found, seconds};
}

// The player's own split: "setup 0.010 s, check 0.052 s, ..." -> {setup: 0.010, ...}.
std::map<std::string, double> Split(const std::string& line) {
  std::map<std::string, double> split;
  std::regex part("(setup|check|download|manifest|code load|entry clone) ([0-9.]+) s");
  for (std::sregex_iterator it(line.begin(), line.end(), part), end; it != end; ++it) {
    split[(*it)[1]] = std::stod((*it)[2]);
  }
  return split;
}

double Shell(const std::string& command) {
  const auto start = Clock::now();
  if (std::system(command.c_str()) != 0) throw std::runtime_error("baseline failed: " + command);
  return Since(start);
}

// The index lines "name|hash|size".
std::vector<std::pair<std::string, std::string>> Index(const fs::path& folder) {
  std::vector<std::pair<std::string, std::string>> entries;
  std::ifstream in(folder / "files.txt");
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto bar = line.find('|');
    if (bar == std::string::npos) continue;
    entries.emplace_back(line.substr(0, bar), line.substr(bar + 1, line.find('|', bar + 1) - bar - 1));
  }
  return entries;
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Fetch, unpack and check the deployment into `into`, with the tools.
double FreshBaseline(const std::string& cdn, const fs::path& into) {
  const fs::path served = TheDeployment().server / "StreamingAssets/AB";
  fs::create_directories(into);
  const std::string cores = std::to_string(std::max(1u, std::thread::hardware_concurrency()));
  std::ofstream config(into / "curl.txt");
  std::ofstream sums(into / "sums.txt");
  config << "url = \"" << cdn << "/StreamingAssets/AB/version.txt\"\noutput = \"" << (into / "version.txt").string() << "\"\n";
  config << "url = \"" << cdn << "/StreamingAssets/AB/files.txt\"\noutput = \"" << (into / "files.txt").string() << "\"\n";
  for (const auto& [name, hash] : Index(served)) {
    const bool bundle = name.ends_with(".ab");
    config << "url = \"" << cdn << "/StreamingAssets/AB/" << name << (bundle ? ".zip" : "") << "\"\noutput = \""
           << (into / (bundle ? name + ".zip" : name)).string() << "\"\n";
    sums << hash << "  " << name << "\n";
  }
  config.close();
  sums.close();
  return Shell("cd " + Quoted(into) + " && curl -sf --no-progress-meter --parallel --parallel-max " + cores + " -K curl.txt && ls *.zip | xargs -P " +
               cores + " -I{} sh -c 'xz --format=lzma -dc \"$1\" > \"${1%.zip}\"' _ {} && md5sum --quiet -c sums.txt");
}

double WarmBaseline(const std::string& cdn, const fs::path& into) {
  return Shell("cd " + Quoted(into) + " && curl -sf " + cdn + "/StreamingAssets/AB/version.txt -o version.txt " + cdn +
               "/StreamingAssets/AB/files.txt -o files.txt && md5sum --quiet -c sums.txt");
}

void Boot(benchmark::State& state, bool warm) {
  const Deployment& deployment = TheDeployment();
  brio::tools::ContentServer server(deployment.server);
  server.Start();
  double ours = 0, base = 0;
  std::map<std::string, double> split;
  int run = 0;
  for (auto _ : state) {
    const fs::path device = deployment.folder.path() / ("device" + std::to_string(run));
    const fs::path script = deployment.folder.path() / ("script" + std::to_string(run));
    ++run;
    fs::remove_all(device);
    fs::remove_all(script);
    if (warm) {
      BootOnce(server.url(), device);
      FreshBaseline(server.url(), script);
    }
    auto [line, seconds] = BootOnce(server.url(), device);
    const double baseline = warm ? WarmBaseline(server.url(), script) : FreshBaseline(server.url(), script);
    state.SetIterationTime(seconds);
    ours += seconds;
    base += baseline;
    for (const auto& [step, value] : Split(line)) split[step] += value;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["ours_s"] = ours / runs;
  state.counters["base_s"] = base / runs;
  brio::bench::ReportRatio(state, ours, base);
  for (const auto& [step, value] : split) {
    std::string name = step;
    for (char& c : name) c = c == ' ' ? '_' : c;
    state.counters[name + "_s"] = value / runs;
  }
}

void BootFresh(benchmark::State& state) { Boot(state, false); }
void BootWarm(benchmark::State& state) { Boot(state, true); }

BENCHMARK(BootFresh)->Name("Boot/fresh")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BootWarm)->Name("Boot/warm")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
