// Texture files from a downloaded bundle, decoded to pixels: a texture of
// the size its header gives, or a brio::Error, never a crash.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <brio/engine/content/texture.h>
#include <brio/engine/error.h>
#include <brio/engine/render/texture_2d.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    brio::engine::Texture asset("fuzz.png", std::vector<uint8_t>(data, data + size));
    // Huge claimed sizes are the decoder's to refuse; keep the fuzzer's memory bounded.
    if (static_cast<uint64_t>(asset.width()) * asset.height() > (1u << 22)) return 0;
    auto texture = brio::engine::Texture2D::Decode(asset);
    if (texture->width() <= 0 || texture->height() <= 0) __builtin_trap();
    if (texture->pixels().size() != static_cast<size_t>(texture->width()) * texture->height() * 4) __builtin_trap();
  } catch (const brio::Error&) {
  }
  return 0;
}
