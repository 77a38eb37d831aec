#pragma once
// ShaderGlobals: the shader properties and keywords every shader sees where
// its material sets nothing. Command buffers change them as they execute;
// code may set them directly too. Engine::Reset clears them.
#include <cstdint>
#include <string_view>
#include <vector>

#include <brio/engine/render/shader_properties.h>

namespace brio::engine {

class ShaderGlobals {
 public:
  static ShaderProperties& properties();
  static void EnableKeyword(int32_t keywordId);
  static void DisableKeyword(int32_t keywordId);
  static void EnableKeyword(std::string_view keyword);
  static void DisableKeyword(std::string_view keyword);
  static bool IsKeywordEnabled(std::string_view keyword);
  static bool IsKeywordEnabled(int32_t keywordId);
  // Changes with every keyword change.
  static uint64_t keywordVersion();
  static void Reset();
};

}  // namespace brio::engine
