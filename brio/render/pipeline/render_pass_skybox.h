#pragma once
// RenderPassSkybox: draws the scene's sky behind the opaque geometry when
// the camera clears to the sky.
#include <brio/render/pipeline/render_pass.h>

namespace brio::rendering::rp {

class RenderPassSkybox : public RenderPass {
 public:
  explicit RenderPassSkybox(BrioRenderer& renderer) : RenderPass(renderer, "RenderPassSkybox") {}
  void OnRender() override;
};

}  // namespace brio::rendering::rp
