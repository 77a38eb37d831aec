/*
 * Turns shader text into shared objects and compiles their passes on demand. Create parses the
 * text and enters the result in a process-wide table, guarded by a mutex, which Find reads.
 * Program builds the GLSL for a pass and keyword mask, keeps the result in the shader itself, and
 * falls back to the error shader when compilation failed. That per-shader cache has no lock, so
 * Program calls on one shader must not overlap.
 */
#include <brio/engine/render/shader.h>

#include <mutex>
#include <unordered_map>

#include <brio/engine/log.h>
#include <brio/engine/render/detail/shader_program.h>
#include <brio/engine/render/render_device.h>
#include <brio/engine/render/shader_ids.h>

namespace brio::engine {
namespace {

// Draws everything it is asked to in one flat colour, so that objects whose
// shaders cannot draw stand out instead of vanishing.
constexpr std::string_view kErrorShaderText = R"(shader "Hidden/InternalErrorShader"
pass "" {
  GLSL
#ifdef BRIO_VERTEX
void main() { gl_Position = brio_MatrixVP * (brio_ObjectToWorld * vec4(brio_Position, 1.0)); }
#endif
#ifdef BRIO_FRAGMENT
layout(location = 0) out vec4 brio_Target;
void main() { brio_Target = vec4(1.0, 0.0, 1.0, 1.0); }
#endif
  ENDGLSL
}
)";

// Live shaders by declared name and by asset path. Shaders are decoded on
// loader threads too, hence the lock.
struct Library {
  std::mutex mutex;
  // Weak, so the table keeps no shader alive; a dead shader's entry stays and locks to null.
  std::unordered_map<std::string, std::weak_ptr<Shader>> byName;
};

Library& TheLibrary() {
  static Library library;
  return library;
}

void Register(const std::shared_ptr<Shader>& shader) {
  Library& library = TheLibrary();
  std::lock_guard lock(library.mutex);
  library.byName[shader->shaderName()] = shader;
  if (!shader->name().empty()) library.byName[shader->name()] = shader;
}

}  // namespace

// The id lists run parallel to source_: passNameIds_[i] belongs to pass i, keywordIds_[i] to mask
// bit i.
Shader::Shader(std::string path, ShaderSource source) : Asset(std::move(path), AssetKind::Shader), source_(std::move(source)) {
  for (const ShaderPassSource& pass : source_.passes) passNameIds_.push_back(ShaderPassName::ToId(pass.name));
  for (const std::string& keyword : source_.keywords) keywordIds_.push_back(ShaderKeyword::ToId(keyword));
}

// Defined here because destroying programs_ needs the complete ShaderProgram, which the header
// only declares.
Shader::~Shader() = default;

std::shared_ptr<Shader> Shader::Create(std::string path, std::string_view text) {
  // Must come before path is moved from. A parse error throws here, before anything is registered.
  ShaderSource source = ShaderSource::Parse(text, path.empty() ? "shader" : path);
  std::shared_ptr<Shader> shader(new Shader(std::move(path), std::move(source)));
  Register(shader);
  return shader;
}

std::shared_ptr<Shader> Shader::Find(std::string_view nameOrPath) {
  // Answered before locking: the first ErrorShader call registers that shader, which takes the
  // same non-recursive mutex.
  if (nameOrPath == kErrorShaderName) return ErrorShader();
  Library& library = TheLibrary();
  std::lock_guard lock(library.mutex);
  auto found = library.byName.find(std::string(nameOrPath));
  return found != library.byName.end() ? found->second.lock() : nullptr;
}

std::shared_ptr<Shader> Shader::ErrorShader() {
  static const std::shared_ptr<Shader> shader = Create("", kErrorShaderText);
  return shader;
}

int32_t Shader::FindPass(int32_t passNameId) const {
  for (size_t i = 0; i < passNameIds_.size(); ++i) {
    if (passNameIds_[i] == passNameId) return static_cast<int32_t>(i);
  }
  return -1;
}

std::shared_ptr<Asset> Shader::Clone() const {
  // The copy is not registered, so Find does not return it, and it starts without compiled
  // programs.
  std::shared_ptr<Shader> copy(new Shader(name(), source_));
  return copy;
}

detail::ShaderProgram& Shader::Program(size_t pass, uint64_t keywordMask) {
  if (generation_ != RenderDevice::generation()) {
    programs_.clear();  // programs of an earlier context are gone with it
    generation_ = RenderDevice::generation();
  }
  auto key = std::make_pair(pass, keywordMask);
  auto found = programs_.find(key);
  if (found == programs_.end()) {
    std::vector<std::string> defines;
    for (size_t i = 0; i < source_.keywords.size(); ++i) {
      // Mask 5 (binary 101) over keywords A, B, C defines A and C. Parse caps the list at 64, so
      // the shift stays in range.
      if ((keywordMask >> i) & 1u) defines.push_back(source_.keywords[i]);
    }
    const ShaderPassSource& source = source_.passes.at(pass);
    auto body = [&](bool) {
      std::string text;
      if (!source_.common.empty()) text += "#line " + std::to_string(source_.commonLine) + "\n" + source_.common;
      text += "#line " + std::to_string(source.line) + "\n" + source.glsl;
      return text;
    };
    auto program = std::make_unique<detail::ShaderProgram>(detail::ShaderProgram::Prelude(true, defines) + body(true),
                                                           detail::ShaderProgram::Prelude(false, defines) + body(false));
    if (!program->ok()) {
      EngineLog::Write(LogType::Error, "Shader " + shaderName() + ", pass " + std::to_string(pass) + " (\"" +
                                           source.name + "\"): " + program->log());
    }
    // Failed programs are kept too, so later calls neither compile nor log them again.
    found = programs_.emplace(key, std::move(program)).first;
  }
  // The test against ErrorShader stops endless recursion should the error shader itself fail to
  // compile.
  if (!found->second->ok() && this != ErrorShader().get()) return ErrorShader()->Program(0, 0);
  return *found->second;
}

}  // namespace brio::engine
