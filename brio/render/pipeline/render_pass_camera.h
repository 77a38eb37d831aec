#pragma once
// RenderPassCamera: sets up the camera's targets and clears them. When the
// camera renders to buffer it takes the colour and depth attachments
// (_CameraColorAttachment, _CameraDepthAttachment) at the camera's pixel
// size and releases them after the camera; otherwise it draws straight into
// the camera's target, inside the camera's viewport.
#include <brio/render/pipeline/render_pass.h>

namespace brio::rendering::rp {

class RenderPassCamera : public RenderPass {
 public:
  explicit RenderPassCamera(BrioRenderer& renderer) : RenderPass(renderer, "RenderPassCamera") {}

  void OnPreRender(engine::RenderContext& context, engine::Camera& camera, RenderingData renderingData) override;
  void OnRender() override;
  void OnPostRender() override;

  bool isRenderingToBuffer = false;
};

}  // namespace brio::rendering::rp
