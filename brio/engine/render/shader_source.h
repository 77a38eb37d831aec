#pragma once
// ShaderSource: a shader file parsed into its parts (the format is in
// doc/shader-format.md). Parsing checks the structure; the GLSL itself is
// checked when a pass is first compiled.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <brio/engine/render/render_state.h>

namespace brio::engine {

struct ShaderPassSource {
  std::string name;    // the pass name that renderer lists ask for ("" when unnamed)
  RenderState state;
  std::string glsl;    // the pass's code, both stages
  int32_t line = 0;    // where its code starts in the file, for compiler messages
};

struct ShaderSource {
  static constexpr size_t kMaxKeywords = 64;

  std::string name;                   // "Brio/Copy"
  int32_t renderQueue = 2000;
  std::vector<std::string> keywords;  // the keywords the code reacts to
  std::string common;                 // code shared by every pass
  int32_t commonLine = 0;
  std::vector<ShaderPassSource> passes;

  // brio::Error "<file>:<line>: <what>" for a malformed file.
  static ShaderSource Parse(std::string_view text, std::string_view file);
};

}  // namespace brio::engine
