#pragma once
// How stored bytes become asset objects, one decoder per kind. Text-like
// kinds (templates, text, bytes, data assets, scenes) load as TextFile,
// textures as Texture, shader files as Shader, WAVE and Ogg Vorbis files as
// SoundClip, the manifest as BundleManifest. A subsystem that loads a kind as a richer object (the
// template system, for templates) installs its own decoder at start-up.
// A decoder may make any engine object. Decoders run on worker threads too.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <brio/engine/content/asset.h>
#include <brio/engine/object.h>

namespace brio::engine {

// Makes the object, or fails with brio::Error saying why the bytes are bad.
using AssetDecoder = std::function<std::shared_ptr<Object>(std::string name, AssetKind kind, std::vector<uint8_t> bytes)>;

class AssetDecoders {
 public:
  // Replaces the decoder of a stored kind; an empty decoder restores the
  // built-in one.
  static void Set(AssetKind kind, AssetDecoder decoder);
  static std::shared_ptr<Object> Decode(std::string name, AssetKind kind, std::vector<uint8_t> bytes);
};

}  // namespace brio::engine
