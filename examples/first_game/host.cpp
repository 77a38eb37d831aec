// The first game's host: starts the engine on the package brio-build wrote,
// loads the signed game code from it as a player does, clones the entry and
// runs the frame loop until the game quits (at most 10 seconds).
// usage: first_game_host <package folder> <persistent folder>
#include <chrono>
#include <cstdio>
#include <thread>

#include <brio/brio.h>

namespace {

using namespace brio;

// The unpacked bytes of a signed code asset and its signature.
std::pair<std::vector<uint8_t>, std::vector<uint8_t>> LoadSigned(const std::string& path) {
  auto bytesOf = [](const std::string& assetPath) {
    AssetWrapper* handle = SysAsset::Instance()->LoadAsset(assetPath);
    auto* file = handle != nullptr ? handle->Require<engine::TextFile>() : nullptr;
    return file != nullptr ? file->bytes() : std::vector<uint8_t>{};
  };
  return {ZipKit::UncompressLZMA(bytesOf(path)).value_or(std::vector<uint8_t>{}),
          bytesOf(engine::SignatureAssetPath(path))};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <package folder> <persistent folder>\n", argv[0]);
    return 2;
  }
  try {
    StartHost({.persistentData = argv[2], .package = argv[1], .consoleEcho = true});

    // The manifest loads asynchronously: step frames in real time until it has.
    std::optional<bool> manifest;
    SysAsset::Instance()->LoadManifest([&manifest](bool ok) { manifest = ok; });
    for (int frame = 0; !manifest && frame < 600; ++frame) {
      engine::Engine::Step(1.0f / 60.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!manifest.value_or(false)) return 1;

    // The code, checked against the package's key: the interface images,
    // then the module, whose entry registers the game's types.
    engine::CodeLoader loader = engine::CodeLoader::WithPackageKey();
    for (const std::string& name : engine::InterfaceNames()) {
      auto [image, signature] = LoadSigned(engine::ImageAssetPath(name));
      loader.RegisterImage(image, signature, static_cast<int32_t>(engine::ImageMode::Superset));
    }
    auto [module, signature] = LoadSigned(engine::ModuleAssetPath("libfirst_game.so"));
    if (loader.LoadModule(module, signature, "libfirst_game.so") == nullptr) return 1;

    AssetWrapper* entry = SysAsset::Instance()->LoadAsset("Assets/Content/Core/HotfixEntry.tmpl");
    if (entry == nullptr || entry->Clone() == nullptr) return 1;
    return engine::Engine::Run({.seconds = 10});
  } catch (const std::exception& error) {
    std::fprintf(stderr, "first_game_host: %s\n", error.what());
    return 1;
  }
}
