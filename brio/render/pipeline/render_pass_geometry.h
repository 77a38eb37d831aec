#pragma once
// The geometry passes: RenderPassGeometry holds what the opaque and
// transparent passes share (the shader pass names they draw, in priority
// order, and the drawing settings); RenderPassOpaque draws queues 0..2500
// front to back, RenderPassTransparent 2501..5000 back to front. Both
// honour the camera's rendering-layer mask.
#include <array>
#include <cstdint>

#include <brio/engine/render/drawing_settings.h>
#include <brio/render/pipeline/render_pass.h>

namespace brio::rendering::rp {

class RenderPassGeometry : public RenderPass {
 public:
  static constexpr std::array<std::string_view, 3> kShaderTagNames = {"SRPDefaultUnlit", "UniversalForward", "Universal"};
  // The engine's per-object data the geometry asks for: light probes and
  // their proxy volumes, lightmaps, light data and indices, occlusion probes
  // and their proxy volumes, shadow masks.
  static constexpr int32_t kPerObjectData = 1885;

  void OnPreRender(engine::RenderContext& context, engine::Camera& camera, RenderingData renderingData) override;

  std::array<int32_t, 3> shaderTagIds{};
  engine::DrawingSettings drawingSettings;

 protected:
  RenderPassGeometry(BrioRenderer& renderer, std::string name);
};

class RenderPassOpaque : public RenderPassGeometry {
 public:
  explicit RenderPassOpaque(BrioRenderer& renderer);
  void OnPreRender(engine::RenderContext& context, engine::Camera& camera, RenderingData renderingData) override;
  void OnRender() override;

  engine::FilteringSettings filteringSettings;
};

class RenderPassTransparent : public RenderPassGeometry {
 public:
  explicit RenderPassTransparent(BrioRenderer& renderer);
  void OnPreRender(engine::RenderContext& context, engine::Camera& camera, RenderingData renderingData) override;
  void OnRender() override;

  engine::FilteringSettings filteringSettings;
};

}  // namespace brio::rendering::rp
