/*
 * Asks the context directly for the sky, so nothing is recorded and no Execute is needed.
 */
#include <brio/render/pipeline/render_pass_skybox.h>

#include <brio/engine/render/camera.h>
#include <brio/engine/render/render_context.h>

namespace brio::rendering::rp {

void RenderPassSkybox::OnRender() {
  if (camera->clearFlags == engine::CameraClearFlags::Skybox) context->DrawSkybox(*camera);
}

}  // namespace brio::rendering::rp
