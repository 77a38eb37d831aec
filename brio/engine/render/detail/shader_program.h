#pragma once
// A linked GL program for one pass and keyword set, with what draw code
// needs of its uniforms: where each lives, which property feeds it, its
// texture unit, and the value its GLSL initialiser gave it (used when
// neither the material nor the globals set the property).
#include <cstdint>
#include <string>
#include <vector>

namespace brio::engine::detail {

struct ProgramUniform {
  int32_t location = -1;
  uint32_t type = 0;     // GL type enum
  int32_t count = 1;     // array length
  int32_t propertyId = -1;
  int32_t textureUnit = -1;
  std::vector<float> defaults;  // the first element's initial value
};

class ShaderProgram {
 public:
  // Compiles and links; on failure ok() is false and log() says why.
  ShaderProgram(const std::string& vertexSource, const std::string& fragmentSource);
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  bool ok() const { return name_ != 0; }
  const std::string& log() const { return log_; }
  uint32_t name() const { return name_; }
  const std::vector<ProgramUniform>& uniforms() const { return uniforms_; }
  int32_t objectToWorld() const { return objectToWorld_; }
  int32_t worldToObject() const { return worldToObject_; }

  // What the draw code last uploaded into this program, so that a change
  // of material uploads only the values that differ. `sources[i]` is the
  // value uniform i was set from (a material's, a global, its default).
  struct Uploaded {
    uint64_t globalsVersion = ~0ull;
    int64_t materialId = -1;
    uint64_t materialVersion = 0;
    uint64_t textureEpoch = ~0ull;
    std::vector<const void*> sources;
  };
  Uploaded& uploaded() const { return uploaded_; }

  // The text every stage starts with: version, stage and keyword defines,
  // vertex inputs and the engine's uniforms (doc/shader-format.md).
  static std::string Prelude(bool vertex, const std::vector<std::string>& keywords);

 private:
  void Reflect();

  uint32_t name_ = 0;
  uint64_t generation_ = 0;
  std::string log_;
  std::vector<ProgramUniform> uniforms_;
  int32_t objectToWorld_ = -1;
  int32_t worldToObject_ = -1;
  mutable Uploaded uploaded_;
};

}  // namespace brio::engine::detail
