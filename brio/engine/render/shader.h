#pragma once
// Shader: a shader file's passes, render queue, render state and keywords
// (doc/shader-format.md), loaded from a bundle (kind Shader, ".shader") or
// made from text. Each pass is compiled for each set of its keywords on
// first use and the program kept, so switching keywords costs a compile only
// once. A pass whose code fails to compile is reported to the engine log
// once and draws as the error shader (magenta).
//
// Live shaders can be found by their declared name ("Brio/Copy") or asset
// path; the engine's error shader "Hidden/InternalErrorShader" always can.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <brio/engine/content/asset.h>
#include <brio/engine/render/shader_source.h>

namespace brio::engine {

namespace detail {
class ShaderProgram;
}

class Shader final : public Asset, public std::enable_shared_from_this<Shader> {
 public:
  static constexpr std::string_view kErrorShaderName = "Hidden/InternalErrorShader";

  // Parses the text (brio::Error "<path>:<line>: …" when malformed) and
  // makes the shader findable. `path` is its asset path ("" for none).
  static std::shared_ptr<Shader> Create(std::string path, std::string_view text);
  // A live shader of that declared name or asset path; null when none.
  static std::shared_ptr<Shader> Find(std::string_view nameOrPath);
  // The engine's error shader: every pass name draws it, in magenta.
  static std::shared_ptr<Shader> ErrorShader();

  ~Shader() override;

  const std::string& shaderName() const { return source_.name; }
  int32_t renderQueue() const { return source_.renderQueue; }
  size_t passCount() const { return source_.passes.size(); }
  const ShaderPassSource& pass(size_t index) const { return source_.passes.at(index); }
  // The index of the pass of that name (shader_ids.h), or -1.
  int32_t FindPass(int32_t passNameId) const;
  // The keyword ids the shader reacts to, in file order (bit i of a keyword mask).
  const std::vector<int32_t>& keywordIds() const { return keywordIds_; }

  std::shared_ptr<Asset> Clone() const override;

  // For the engine's draw code: the program of a pass for a keyword mask,
  // compiled on first use; the error shader's on a compile failure.
  detail::ShaderProgram& Program(size_t pass, uint64_t keywordMask);

 private:
  Shader(std::string path, ShaderSource source);

  ShaderSource source_;
  std::vector<int32_t> passNameIds_;
  std::vector<int32_t> keywordIds_;
  std::map<std::pair<size_t, uint64_t>, std::unique_ptr<detail::ShaderProgram>> programs_;
  uint64_t generation_ = 0;
};

}  // namespace brio::engine
