#pragma once
// RenderPassFinalBlit: copies the finished image (the colour attachment, or
// the post-processed texture) into the camera's own target inside its
// viewport, through the copy shader (pass 2 for HDR images, else 0). A
// camera that clears depth only blends its image over what the target holds;
// a partial viewport keeps the rest of the target.
#include <brio/engine/math/rect.h>
#include <brio/render/pipeline/render_pass.h>

namespace brio::engine {
class Material;
}

namespace brio::rendering::rp {

class RenderPassFinalBlit : public RenderPass {
 public:
  static constexpr engine::Rect fullViewRect = {0.0f, 0.0f, 1.0f, 1.0f};

  RenderPassFinalBlit(BrioRenderer& renderer, engine::Material* copyMaterial);
  void OnPreRender(engine::RenderContext& context, engine::Camera& camera, RenderingData renderingData) override;
  void OnRender() override;

  engine::Material* copyMaterial;
  int32_t finalTextureId = 0;
  int32_t pass = 0;
};

}  // namespace brio::rendering::rp
