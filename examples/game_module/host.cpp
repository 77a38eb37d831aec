// A minimal host for the demo module, built against the installed package:
// signs the module and its interface images with the given key, loads it
// through the code loader as the player does and runs its entry for a
// second and a half of frames, without the player's content (the entry's
// window cannot open here, which it logs). Exits 0 when the entry ran and its timer beat.
// usage: brio_demo_game_host <module file> <Ed25519 private key (PEM)>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <brio/engine/code/code_loader.h>
#include <brio/engine/component_class.h>
#include <brio/engine/frame_loop.h>
#include <brio/engine/log.h>
#include <brio/engine/scene_object.h>

using namespace brio::engine;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <module file> <private key>\n", argv[0]);
    return 2;
  }
  try {
    EngineLog::SetConsoleEcho(true);
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<uint8_t> module{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    SigningKey key = SigningKey::FromPemFile(argv[2]);
    CodeLoader loader(VerifyKey::FromPem(key.PublicKeyPem()));
    for (const InterfaceDescriptor& interface : ReadModuleRecord(module).interfaces) {
      std::string text = WriteInterfaceImage(interface);
      std::vector<uint8_t> image(text.begin(), text.end());
      int32_t code = loader.RegisterImage(image, key.Sign(SignedKind::InterfaceImage, image),
                                          static_cast<int32_t>(ImageMode::Superset));
      std::printf("image %s: %s\n", interface.name.c_str(), ImageResultName(code).c_str());
    }
    const CodeModule* loaded = loader.LoadModule(module, key.Sign(SignedKind::CodeModule, module),
                                                 std::filesystem::path(argv[1]).filename().string());
    if (loaded == nullptr) return 1;
    SceneObject* entry = SceneObject::Create("HotfixEntry");
    Component* game = nullptr;
    for (const ClassInfo* type : loaded->types()) {
      if (type->name() == "GameEntry") game = AttachByName(*entry, type->name());
    }
    for (int i = 0; i < 90; ++i) Engine::Step(1.0f / 60.0f);
    auto [info, address] = ClassOfObject(game);
    auto beats = info ? info->FindProperty(address, "beats") : ClassInfo::Found<PropertyInfo>{};
    int32_t count = beats ? std::any_cast<int32_t>(beats.member->Get(beats.object)) : 0;
    std::printf("demo module build %s: %d beats\n", loaded->build().c_str(), count);
    return count >= 2 ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "brio_demo_game_host: %s\n", error.what());
    return 1;
  }
}
