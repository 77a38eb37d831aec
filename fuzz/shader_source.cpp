// Shader files from a downloaded bundle: parsing gives a shader description
// or a brio::Error, never a crash, and what parses has a name and a pass.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <brio/engine/error.h>
#include <brio/engine/render/shader_source.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    auto source = brio::engine::ShaderSource::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    if (source.name.empty() || source.passes.empty()) __builtin_trap();
    if (source.keywords.size() > brio::engine::ShaderSource::kMaxKeywords) __builtin_trap();
  } catch (const brio::Error&) {
  }
  return 0;
}
