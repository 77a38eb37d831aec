#pragma once
// RenderPassUnsupport: draws the objects whose shaders only have passes of
// an older pipeline ("Always", "ForwardBase", …) with the engine's error
// shader, so that they show in magenta instead of vanishing. It draws all
// queues and layers, whatever the camera's rendering-layer mask.
#include <array>
#include <memory>

#include <brio/engine/render/drawing_settings.h>
#include <brio/render/pipeline/render_pass.h>

namespace brio::engine {
class Material;
}

namespace brio::rendering::rp {

class RenderPassUnsupport : public RenderPass {
 public:
  static constexpr std::array<std::string_view, 6> kLegacyShaderTagNames = {
      "Always", "ForwardBase", "PrepassBase", "Vertex", "VertexLMRGBM", "VertexLM"};

  explicit RenderPassUnsupport(BrioRenderer& renderer);
  ~RenderPassUnsupport() override;
  void OnRender() override;

  std::array<int32_t, 6> legacyShaderTagIds{};
  engine::DrawingSettings drawingSettings;
  engine::FilteringSettings filteringSettings;

 private:
  std::unique_ptr<engine::Material> errorMaterial_;
};

}  // namespace brio::rendering::rp
