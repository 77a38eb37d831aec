/*
 * Allocates, binds, clears and finally frees the targets that the other passes draw into.
 * OnPreRender stores whether the camera uses intermediate targets, and OnRender and OnPostRender
 * both branch on that stored flag, so it must not change between the three calls. Each method
 * records into cmd and submits it with Execute before returning.
 */
#include <brio/render/pipeline/render_pass_camera.h>

#include <brio/engine/render/camera.h>
#include <brio/engine/render/render_context.h>
#include <brio/render/pipeline/brio_render_pipeline_asset.h>
#include <brio/render/pipeline/render_utils.h>

namespace brio::rendering::rp {

using engine::CameraClearFlags;
using engine::LoadAction;
using engine::StoreAction;

void RenderPassCamera::OnPreRender(engine::RenderContext& renderContext, engine::Camera& renderCamera,
                                   RenderingData renderingData) {
  RenderPass::OnPreRender(renderContext, renderCamera, renderingData);
  isRenderingToBuffer = renderingData.isRenderingToBuffer;
  if (isRenderingToBuffer) {
    // The setting's enum value serves directly as the sample count. Both attachments get the same
    // count because they are bound together as one target.
    const int32_t samples = static_cast<int32_t>(pipelineAsset->qualitySettings.antiAliasing);
    const int32_t w = renderingData.renderBufferSize.x;
    const int32_t h = renderingData.renderBufferSize.y;
    cmd.GetTemporaryRT(RenderingData::kColorAttachmentId,
                       {.width = w, .height = h, .format = renderingData.coloRenderTextureFormat, .depthBits = 0,
                        .msaaSamples = samples, .filter = engine::TextureFilter::Bilinear});
    cmd.GetTemporaryRT(RenderingData::kDepthAttachmentId,
                       {.width = w, .height = h, .format = engine::RenderTextureFormat::Depth, .depthBits = 32,
                        .msaaSamples = samples, .filter = engine::TextureFilter::Point});
  }
  Execute();
}

void RenderPassCamera::OnRender() {
  // This is called on the context itself, ahead of the commands below, which wait in cmd until
  // Execute.
  context->SetupCameraProperties(*camera);
  auto flags = static_cast<int32_t>(camera->clearFlags);
  if (isRenderingToBuffer) {
    cmd.SetRenderTarget(RenderingData::kColorAttachmentId, LoadAction::DontCare, StoreAction::Store,
                        RenderingData::kDepthAttachmentId, LoadAction::DontCare, StoreAction::Store);
    // A fresh intermediate target holds nothing worth keeping.
    if (flags > 2) flags = 2;
  } else {
    // Existing contents are loaded because the clear below may leave colour or depth alone, and
    // because the viewport may cover only part of the target.
    cmd.SetRenderTarget(engine::RenderTargetIdentifier::CameraTarget(), LoadAction::Load, StoreAction::Store);
    cmd.SetViewport(camera->pixelRect());
  }
  // The background colour is stored as sRGB, so it is converted before the clear writes it.
  if (flags == static_cast<int32_t>(CameraClearFlags::SolidColor)) {
    cmd.ClearRenderTarget(true, true, RenderUtils::GammaToLinear(camera->backgroundColor));
  } else {
    // Depth is cleared for values below 4 and colour for values below 3. A value of 3 drawn
    // directly clears depth only; in a buffer it was lowered to 2 above, so both are cleared.
    cmd.ClearRenderTarget(flags < 4, flags < 3, engine::Color::clear());
  }
  Execute();
}

// Releases only what OnPreRender took, using the same flag.
void RenderPassCamera::OnPostRender() {
  if (isRenderingToBuffer) {
    cmd.ReleaseTemporaryRT(RenderingData::kColorAttachmentId);
    cmd.ReleaseTemporaryRT(RenderingData::kDepthAttachmentId);
  }
  Execute();
}

}  // namespace brio::rendering::rp
