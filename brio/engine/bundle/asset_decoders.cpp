/*
 * Turns an asset's stored bytes into an object chosen by its kind. Decode first looks in a
 * process-wide table of installed decoders and falls back to the built-in switch; Set fills or
 * clears that table. A shared mutex lets many threads look up decoders at once, while Set gets the
 * table to itself.
 */
#include <brio/engine/bundle/asset_decoders.h>

#include <map>
#include <mutex>
#include <shared_mutex>

#include <brio/engine/content/sound_clip.h>
#include <brio/engine/content/bundle_manifest.h>
#include <brio/engine/content/text_file.h>
#include <brio/engine/content/texture.h>
#include <brio/engine/render/shader.h>

namespace brio::engine {
namespace {

std::shared_ptr<Object> DecodeBuiltIn(std::string name, AssetKind kind, std::vector<uint8_t> bytes) {
  switch (kind) {
    case AssetKind::Texture: return std::make_shared<Texture>(std::move(name), std::move(bytes));
    case AssetKind::Sound: return std::make_shared<SoundClip>(std::move(name), std::move(bytes));
    case AssetKind::Manifest: return BundleManifest::Parse(bytes);
    case AssetKind::Shader:
      // The view points into bytes, which ends when this function returns.
      return Shader::Create(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    default: return std::make_shared<TextFile>(std::move(name), kind, std::move(bytes));
  }
}

struct Registry {
  std::shared_mutex mutex;
  std::map<AssetKind, AssetDecoder> decoders;
};

Registry& Instance() {
  static Registry registry;
  return registry;
}

}  // namespace

void AssetDecoders::Set(AssetKind kind, AssetDecoder decoder) {
  Registry& registry = Instance();
  std::unique_lock lock(registry.mutex);
  if (decoder) {
    registry.decoders[kind] = std::move(decoder);
  } else {
    registry.decoders.erase(kind);
  }
}

std::shared_ptr<Object> AssetDecoders::Decode(std::string name, AssetKind kind, std::vector<uint8_t> bytes) {
  // The decoder is copied out and run after the lock is released. A slow decode therefore does not
  // hold up Set, and replacing a decoder does not destroy the copy that is running.
  AssetDecoder decoder;
  {
    Registry& registry = Instance();
    std::shared_lock lock(registry.mutex);
    auto found = registry.decoders.find(kind);
    if (found != registry.decoders.end()) decoder = found->second;
  }
  return decoder ? decoder(std::move(name), kind, std::move(bytes)) : DecodeBuiltIn(std::move(name), kind, std::move(bytes));
}

}  // namespace brio::engine
