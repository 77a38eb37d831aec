/*
 * Draws the finished image to the camera's target with blend factors passed through global shader
 * properties. OnPreRender picks the source texture and the shader pass from the frame's data, and
 * OnRender records the whole blit and submits it once. The source texture is owned by another pass
 * and must still be held when OnRender runs.
 */
#include <brio/render/pipeline/render_pass_final_blit.h>

#include <brio/engine/render/camera.h>
#include <brio/engine/render/material.h>
#include <brio/render/pipeline/brio_render_pipeline_asset.h>

namespace brio::rendering::rp {

using engine::LoadAction;
using engine::StoreAction;

RenderPassFinalBlit::RenderPassFinalBlit(BrioRenderer& owner, engine::Material* material)
    : RenderPass(owner, "RenderPassFinalBlit"), copyMaterial(material) {}

void RenderPassFinalBlit::OnPreRender(engine::RenderContext& renderContext, engine::Camera& renderCamera,
                                      RenderingData renderingData) {
  RenderPass::OnPreRender(renderContext, renderCamera, renderingData);
  finalTextureId = renderingData.finalTextureId;
  pass = renderingData.coloRenderTextureFormat == engine::RenderTextureFormat::DefaultHDR ? 2 : 0;
}

void RenderPassFinalBlit::OnRender() {
  constexpr float kOne = 1.0f;
  constexpr float kZero = 0.0f;
  constexpr float kOneMinusSrcAlpha = 10.0f;
  // The factors are set as floats before the draw because the shader reads them as global
  // properties.
  cmd.SetGlobalFloat(RenderingData::kSrcBlendId, kOne);
  cmd.SetGlobalFloat(RenderingData::kDstBlendId,
                     camera->clearFlags == engine::CameraClearFlags::Depth ? kOneMinusSrcAlpha : kZero);
  cmd.SetGlobalTexture(RenderingData::kSourceTextureId, finalTextureId);
  // A camera rect of 0, 0, 0.5, 1 differs from fullViewRect, so the target is loaded and the half
  // outside the viewport survives.
  const bool full = camera->rect == fullViewRect;
  cmd.SetRenderTarget(engine::RenderTargetIdentifier::CameraTarget(), full ? LoadAction::DontCare : LoadAction::Load,
                      StoreAction::Store);
  cmd.SetViewport(camera->pixelRect());
  // No mesh is supplied, only a count of three vertices. Without a material the draw is skipped,
  // but the state around it is still set and restored.
  if (copyMaterial != nullptr) cmd.DrawProcedural(engine::Matrix4::identity(), *copyMaterial, pass, 3);
  // Globals outlive this draw, so they return to plain overwriting; otherwise later draws that
  // read them could still blend.
  cmd.SetGlobalFloat(RenderingData::kSrcBlendId, kOne);
  cmd.SetGlobalFloat(RenderingData::kDstBlendId, kZero);
  Execute();
}

}  // namespace brio::rendering::rp
