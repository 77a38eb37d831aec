// Loading the game code module, against its baseline in the same run:
//   ours:     what the boot sequence does for the demo module: read the
//             packed module and its signature from their bundle (opened
//             afresh), unpack, verify the signature, read the record, check
//             the interfaces, load from an in-memory file and run the entry;
//   baseline: dlopen of the same library from a file, and its entry run.
// Neither side ever unloads a module, so every iteration loads its own
// copy: the copies differ only in a byte appended after the ELF data, and
// each sits in a package of its own (ours) or a file of its own (baseline).
// Counters: the module's size and its packed size; per load, our whole
// time and the parts spent reading the bundle and unpacking (the rest is
// the signature, the record, the in-memory file, dlopen and the entry),
// and the baseline's time.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <brio/assets/sys_asset.h>
#include <brio/core/zip_kit.h>
#include <brio/engine/application.h>
#include <brio/engine/code/code_asset_paths.h>
#include <brio/engine/code/code_loader.h>
#include <brio/engine/code/module_entry.h>
#include <brio/engine/content/text_file.h>
#include <brio/engine/frame_loop.h>
#include <brio/engine/resources.h>
#include <brio/engine/scene_director.h>
#include <brio/engine/scene_object.h>
#include "support/ratio.h"
#include "support/scratch_folder.h"
#include "tools/build/content_build.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kCopies = 20;

std::vector<uint8_t> ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Deployment {
  brio::bench::ScratchFolder folder{"code-module"};
  std::vector<std::string> moduleNames;
  std::vector<fs::path> packages;   // each holds "AB" with the copy's bundles
  std::vector<fs::path> plainFiles;  // the same copies as plain files
  fs::path resources;               // the package's key
  size_t moduleSize = 0, packedSize = 0;
};

// Each copy built into a package of its own by the content build, signed
// with the demo key.
const Deployment& TheDeployment() {
  static Deployment made;
  static const bool built = [] {
    std::vector<uint8_t> module = ReadBytes(BRIO_DEMO_MODULE);
    made.moduleSize = module.size();
    fs::create_directories(made.folder.path() / "source/Assets");
    for (int i = 0; i < kCopies; ++i) {
      std::vector<uint8_t> copy = module;
      copy.push_back(static_cast<uint8_t>(i));
      std::string name = "libbench_game_" + std::to_string(i) + ".so";
      fs::path file = made.folder.path() / "copies" / name;
      fs::create_directories(file.parent_path());
      std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(copy.data()), static_cast<std::streamsize>(copy.size()));
      brio::build::BuildOptions options;
      options.source = made.folder.path() / "source";
      options.out = made.folder.path() / ("out" + std::to_string(i));
      options.modules = {file};
      options.signingKey = BRIO_DEMO_KEY;
      brio::build::BuildContent(options);
      brio::build::OutputLayout layout(options.out);
      made.moduleNames.push_back(name);
      made.packages.push_back(layout.package.parent_path());
      made.plainFiles.push_back(file);
      made.resources = layout.resources;
    }
    return true;
  }();
  (void)built;
  return made;
}

// A fresh engine whose asset service reads `package`.
brio::SysAsset* FreshService(const fs::path& package) {
  brio::engine::Engine::Reset();
  brio::engine::Application::set_streamingAssetsPath(package.string());
  brio::engine::Application::set_persistentDataPath((package / "none").string());
  auto* object = brio::engine::SceneObject::Create("SysAsset");
  brio::engine::SceneDirector::KeepAcrossScenes(object);
  brio::SysAsset* service = object->Attach<brio::SysAsset>();
  service->expire = 1000.0f;
  return service;
}

std::vector<uint8_t> AssetBytes(brio::SysAsset& assets, const std::string& path) {
  brio::AssetWrapper* handle = assets.LoadAsset(path);
  auto* text = handle ? handle->Require<brio::engine::TextFile>() : nullptr;
  return text ? text->bytes() : std::vector<uint8_t>{};
}

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void LoadModule(benchmark::State& state) {
  const Deployment& deployment = TheDeployment();
  brio::engine::Application::set_resourcesPath(deployment.resources.string());
  brio::engine::Resources::ClearCache();
  brio::engine::CodeLoader loader = brio::engine::CodeLoader::WithPackageKey();
  {
    brio::SysAsset* assets = FreshService(deployment.packages[0]);
    for (const std::string& name : brio::engine::InterfaceNames()) {
      std::string path = brio::engine::ImageAssetPath(name);
      auto image = brio::ZipKit::UncompressLZMA(AssetBytes(*assets, path)).value_or(std::vector<uint8_t>{});
      if (loader.RegisterImage(image, AssetBytes(*assets, brio::engine::SignatureAssetPath(path)), 1) != 0) {
        state.SkipWithError("an interface image was refused");
        return;
      }
    }
  }
  double ours = 0, baseline = 0, read = 0, unpack = 0;
  int copy = 0;
  for (auto _ : state) {
    state.PauseTiming();
    brio::SysAsset* assets = FreshService(deployment.packages[copy]);
    const std::string path = brio::engine::ModuleAssetPath(deployment.moduleNames[copy]);
    state.ResumeTiming();

    auto start = Clock::now();
    std::vector<uint8_t> packed = AssetBytes(*assets, path);
    std::vector<uint8_t> signature = AssetBytes(*assets, brio::engine::SignatureAssetPath(path));
    auto unpackStart = Clock::now();
    auto module = brio::ZipKit::UncompressLZMA(packed);
    auto loadStart = Clock::now();
    if (!module || loader.LoadModule(*module, signature, deployment.moduleNames[copy]) == nullptr) {
      state.SkipWithError("the module was refused");
      return;
    }
    ours += Seconds(start);
    read += std::chrono::duration<double>(unpackStart - start).count();
    unpack += std::chrono::duration<double>(loadStart - unpackStart).count();

    start = Clock::now();
    void* handle = ::dlopen(deployment.plainFiles[copy].c_str(), RTLD_NOW | RTLD_LOCAL);
    auto entry = handle ? reinterpret_cast<void (*)(brio::engine::ModuleTypes&)>(::dlsym(handle, brio::engine::kModuleEntrySymbol)) : nullptr;
    if (entry == nullptr) {
      state.SkipWithError("dlopen failed");
      return;
    }
    brio::engine::ModuleTypes types;
    entry(types);
    baseline += Seconds(start);
    state.counters["packed_bytes"] = static_cast<double>(packed.size());
    ++copy;
  }
  state.counters["module_bytes"] = static_cast<double>(deployment.moduleSize);
  auto perLoad = [&](double seconds) { return seconds * 1e3 / static_cast<double>(state.iterations()); };
  state.counters["ours_ms"] = perLoad(ours);
  state.counters["read_ms"] = perLoad(read);
  state.counters["unpack_ms"] = perLoad(unpack);
  state.counters["dlopen_ms"] = perLoad(baseline);
  brio::bench::ReportRatio(state, ours, baseline);
}

BENCHMARK(LoadModule)->Iterations(kCopies)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
