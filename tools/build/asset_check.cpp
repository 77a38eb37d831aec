/*
 * Loads one content file whole and runs the parser for its asset kind over the bytes, mostly for
 * the exception a bad file raises. Templates, scenes and data also yield their references. The
 * bytes are returned as read, so the caller needs no second read.
 */
#include "tools/build/asset_check.h"

#include <fstream>
#include <iterator>

#include <brio/engine/content/image_header.h>
#include <brio/engine/content/sound_clip.h>
#include <brio/engine/document.h>
#include <brio/engine/error.h>
#include <brio/engine/render/shader_source.h>
#include <brio/engine/utf8.h>
#include "tools/build/component_check.h"

namespace brio::build {
namespace {

std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Thrown outside the try block of ReadAndCheck, so the file name is not put in front twice.
  if (!in) throw Error(file.string() + ": cannot be read");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

CheckedAsset ReadAndCheck(const SourceFile& source, bool allTypesKnown, std::vector<std::string>& warnings) {
  using engine::AssetKind;
  CheckedAsset checked{ReadBytes(source.file), {}};
  // A view into `checked.bytes`, which must not change while `text` is in use.
  std::string_view text(reinterpret_cast<const char*>(checked.bytes.data()), checked.bytes.size());
  try {
    switch (source.kind) {
      case AssetKind::Template:
      case AssetKind::Scene:
      case AssetKind::Data: {
        engine::Document document = engine::ParseDocument(text, source.path);
        checked.references = engine::ListAssetPaths(document);
        if (source.kind != AssetKind::Data) CheckComponents(document, allTypesKnown, warnings);
        break;
      }
      case AssetKind::Text:
        // Tests whether an offset was found, not its value, so a bad first byte is reported as
        // byte 0.
        if (auto bad = engine::FindInvalidUtf8(text)) throw Error("not UTF-8 text (byte " + std::to_string(*bad) + ")");
        break;
      case AssetKind::Texture: engine::ReadImageHeader(checked.bytes); break;
      // Decoded whole, so a damaged Vorbis stream is found here, not on a phone.
      case AssetKind::Sound: engine::SoundClip(source.path, checked.bytes); break;
      case AssetKind::Shader: engine::ShaderSource::Parse(text, source.path); break;
      // Other kinds pass with their bytes unchecked.
      default: break;
    }
  } catch (const Error& error) {
    throw Error(source.file.string() + ": " + error.what());
  }
  return checked;
}

}  // namespace brio::build
