#pragma once
// The geometry passes: RenderPassGeometry draws the culled renderers of a
// range of render queues with the shader pass names the pipeline's shaders
// offer, in priority order, honouring the camera's rendering-layer mask;
// RenderPassOpaque draws queues 0..2500 front to back, RenderPassTransparent
// 2501..5000 back to front.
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
  void OnRender() override;

  std::array<int32_t, 3> shaderTagIds{};
  engine::DrawingSettings drawingSettings;
  engine::FilteringSettings filteringSettings;

 protected:
  RenderPassGeometry(BrioRenderer& renderer, std::string name, engine::RenderQueueRange queues, engine::SortOrder order);
};

class RenderPassOpaque : public RenderPassGeometry {
 public:
  explicit RenderPassOpaque(BrioRenderer& renderer)
      : RenderPassGeometry(renderer, "RenderPassOpaque", engine::RenderQueueRange::opaque(), engine::SortOrder::Opaque) {}
};

class RenderPassTransparent : public RenderPassGeometry {
 public:
  explicit RenderPassTransparent(BrioRenderer& renderer)
      : RenderPassGeometry(renderer, "RenderPassTransparent", engine::RenderQueueRange::transparent(),
                           engine::SortOrder::Transparent) {}
};

}  // namespace brio::rendering::rp
