#pragma once
// Material: a shader with values for its properties, a set of enabled
// keywords and a render queue. What a material leaves unset, shaders read
// from the global properties (RenderDevice globals, set by command buffers),
// and failing that from their GLSL initialisers.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <brio/engine/object.h>
#include <brio/engine/render/shader.h>
#include <brio/engine/render/shader_ids.h>
#include <brio/engine/render/shader_properties.h>

namespace brio::engine {

class Material final : public Object {
 public:
  // A material needs a shader; null takes the error shader.
  explicit Material(std::shared_ptr<Shader> shader);

  const std::shared_ptr<Shader>& shader() const { return shader_; }
  void set_shader(std::shared_ptr<Shader> shader);
  // The queue the material draws in: its own when set (>= 0), else the shader's.
  int32_t renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : shader_->renderQueue(); }
  void set_renderQueue(int32_t queue) { renderQueue_ = queue; }

  ShaderProperties& properties() { return properties_; }
  const ShaderProperties& properties() const { return properties_; }
  void SetFloat(std::string_view name, float value) { properties_.SetFloat(ShaderProperty::ToId(name), value); }
  void SetColor(std::string_view name, Color value) { properties_.SetColor(ShaderProperty::ToId(name), value); }
  void SetVector(std::string_view name, Vector4 value) { properties_.SetVector(ShaderProperty::ToId(name), value); }
  void SetMatrix(std::string_view name, const Matrix4& value) { properties_.SetMatrix(ShaderProperty::ToId(name), value); }
  void SetTexture(std::string_view name, std::shared_ptr<GpuTexture> texture) {
    properties_.SetTexture(ShaderProperty::ToId(name), std::move(texture));
  }

  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;
  const std::vector<int32_t>& keywords() const { return keywords_; }  // ids, sorted
  // Changes with every keyword or shader change (properties count their own).
  uint64_t keywordVersion() const { return keywordVersion_; }

 private:
  std::shared_ptr<Shader> shader_;
  ShaderProperties properties_;
  std::vector<int32_t> keywords_;
  int32_t renderQueue_ = -1;
  uint64_t keywordVersion_ = 0;
};

}  // namespace brio::engine
