#pragma once
// The camera target copies that shaders of later passes sample:
// RenderPassCopyColor publishes the opaque image as _CameraOpaqueTexture,
// RenderPassCopyDepth the depth as _CameraDepthTexture. Each takes its
// texture before the camera draws and releases it after. Where the device
// copies textures directly they copy; otherwise they draw through the copy
// shader and bind the camera's attachments again, contents kept.
#include <brio/render/pipeline/render_pass.h>

namespace brio::engine {
class Material;
}

namespace brio::rendering::rp {

class RenderPassCopyColor : public RenderPass {
 public:
  RenderPassCopyColor(BrioRenderer& renderer, engine::Material* copyMaterial);
  void OnPreRender(engine::RenderContext& context, engine::Camera& camera, RenderingData renderingData) override;
  void OnRender() override;
  void OnPostRender() override;

  engine::Material* copyMaterial;
};

class RenderPassCopyDepth : public RenderPass {
 public:
  RenderPassCopyDepth(BrioRenderer& renderer, engine::Material* copyMaterial);
  void OnPreRender(engine::RenderContext& context, engine::Camera& camera, RenderingData renderingData) override;
  void OnRender() override;
  void OnPostRender() override;

  engine::Material* copyMaterial;
};

}  // namespace brio::rendering::rp
