/*
 * Draws a camera in three calls that must come in order: PreRender, then, only if it returned
 * true, Render and PostRender. PreRender leaves the context, the culling results and the pass list
 * in members, and the later calls work from these. One command buffer serves throughout and is
 * executed and emptied at each stage, so commands reach the context in the order they were
 * recorded.
 */
#include <brio/render/pipeline/brio_renderer.h>

#include <algorithm>

#include <brio/engine/render/camera.h>
#include <brio/engine/render/material.h>
#include <brio/engine/render/render_context.h>
#include <brio/engine/render/render_pipeline.h>
#include <brio/engine/render/texture_2d.h>
#include <brio/render/pipeline/brio_render_pipeline_asset.h>
#include <brio/render/pipeline/command_buffer_extension.h>
#include <brio/render/pipeline/render_pass_camera.h>
#include <brio/render/pipeline/render_pass_copy.h>
#include <brio/render/pipeline/render_pass_final_blit.h>
#include <brio/render/pipeline/render_pass_geometry.h>
#include <brio/render/pipeline/render_pass_skybox.h>
#include <brio/render/pipeline/render_pass_unsupport.h>
#include <brio/render/pipeline/render_utils.h>

namespace brio::rendering::rp {

namespace {
// With every condition met PreRender lists 8 passes, so a reserve of 11 is never outgrown.
constexpr size_t kMaxPasses = 11;
}

BrioRenderer::BrioRenderer(BrioRenderPipelineAsset& asset) : pipelineAsset(&asset), cmd("") {
  passs.reserve(kMaxPasses);
  // Without a copy shader copyMaterial stays null, and the copy and final blit passes below are
  // constructed with a null material.
  if (std::shared_ptr<engine::Shader> copyShader = asset.copyShaderObject()) {
    copyMaterial = std::make_shared<engine::Material>(std::move(copyShader));
    copyMaterial->set_name("BrioCopy");
  }
  missingTexture = engine::Texture2D::Solid(1, 1, 0.5f, 0.5f, 0.5f, 0.5f);
  missingTexture->set_name("Missing");
  missingTexture->Apply(true);
  renderPassCamera = std::make_unique<RenderPassCamera>(*this);
  renderPassOpaque = std::make_unique<RenderPassOpaque>(*this);
  if (asset.opaqueTexture) renderPassCopyColor = std::make_unique<RenderPassCopyColor>(*this, copyMaterial.get());
  if (asset.depthTexture) renderPassCopyDepth = std::make_unique<RenderPassCopyDepth>(*this, copyMaterial.get());
  renderPassSkybox = std::make_unique<RenderPassSkybox>(*this);
  renderPassTransparent = std::make_unique<RenderPassTransparent>(*this);
  renderPassUnsupport = std::make_unique<RenderPassUnsupport>(*this);
  renderPassFinalBlit = std::make_unique<RenderPassFinalBlit>(*this, copyMaterial.get());
}

BrioRenderer::~BrioRenderer() { Dispose(); }

bool BrioRenderer::PreRender(engine::RenderContext& renderContext, engine::Camera& renderCamera) {
  context = &renderContext;
  camera = &renderCamera;
  engine::CullingParameters parameters;
  // Leaves before BeginSample, so a skipped camera opens no sample that PostRender would have to
  // close.
  if (!renderCamera.TryGetCullingParameters(parameters)) return false;
  // Shadows need not reach past the far plane: a maxDistance of 32 with a far plane at 100 gives
  // 32, with one at 20 gives 20.
  parameters.shadowDistance = std::min(pipelineAsset->shadowSettings.maxDistance, renderCamera.farClipPlane);
  cullingResults = renderContext.Cull(parameters);

  cmd.BeginSample(std::string(SampleName));
  CommandBufferExtension::Execute(cmd, renderContext);

  // Has to follow Cull, because the main light is picked from the lights that culling found
  // visible.
  renderingData_ = RenderingData::Create(*pipelineAsset, renderCamera, cullingResults,
                                         RenderUtils::GetMainLightIndex(cullingResults.visibleLights()));

  cmd.SetInvertCulling(engine::GraphicsSettings::invertCulling);
  cmd.SetGlobalTexture(RenderingData::kCameraOpaqueTextureId, missingTexture);
  cmd.SetGlobalTexture(RenderingData::kCameraDepthTextureId, missingTexture);
  cmd.SetGlobalVector(RenderingData::kMainLightPosition, engine::Vector4::zero());
  cmd.SetGlobalVector(RenderingData::kAdditionalLightsCount, engine::Vector4::zero());
  // Both branches write the keyword: it is global, and doing nothing when the setting is off would
  // leave it enabled from before.
  if (pipelineAsset->mixedLighting) {
    cmd.EnableShaderKeyword("SHADOWS_SHADOWMASK");
  } else {
    cmd.DisableShaderKeyword("SHADOWS_SHADOWMASK");
  }
  if (pipelineAsset->shadowSettings.softShadow) {
    cmd.EnableShaderKeyword("_SHADOWS_SOFT");
  } else {
    cmd.DisableShaderKeyword("_SHADOWS_SOFT");
  }
  CommandBufferExtension::Execute(cmd, renderContext);

  passs.clear();
  passs.push_back(renderPassCamera.get());
  passs.push_back(renderPassOpaque.get());
  // Both tests count. A setting turned off after construction leaves its pass out; one turned on
  // after construction has no pass to add.
  if (pipelineAsset->opaqueTexture && renderPassCopyColor) passs.push_back(renderPassCopyColor.get());
  if (pipelineAsset->depthTexture && renderPassCopyDepth) passs.push_back(renderPassCopyDepth.get());
  passs.push_back(renderPassSkybox.get());
  passs.push_back(renderPassTransparent.get());
  passs.push_back(renderPassUnsupport.get());
  if (renderingData_.isRenderingToBuffer) passs.push_back(renderPassFinalBlit.get());

  // Every pass is prepared before any of them draws.
  for (RenderPass* pass : passs) pass->OnPreRender(renderContext, renderCamera, renderingData_);
  return true;
}

void BrioRenderer::Render() {
  for (RenderPass* pass : passs) pass->OnRender();
}

void BrioRenderer::PostRender() {
  for (RenderPass* pass : passs) pass->OnPostRender();
  cmd.EndSample(std::string(SampleName));
  CommandBufferExtension::Execute(cmd, *context);
  // Comes last, after the passes have finished and the sample is closed.
  context->Submit();
}

void BrioRenderer::Dispose() {
  // May run twice, from the pipeline and from the destructor. The passes were given the copy
  // material as a bare pointer, so nothing may be drawn afterwards.
  missingTexture.reset();
  copyMaterial.reset();
}

}  // namespace brio::rendering::rp
