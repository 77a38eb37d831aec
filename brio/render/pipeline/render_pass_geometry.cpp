/*
 * Draws culled renderers through settings built in two stages: the constructor fixes shader
 * passes, sorting and queues, and OnPreRender refreshes what depends on the camera or the asset.
 * OnRender calls the context directly and records nothing in cmd, so the target must have been
 * bound and submitted by an earlier pass.
 */
#include <brio/render/pipeline/render_pass_geometry.h>

#include <brio/engine/render/render_context.h>
#include <brio/render/pipeline/brio_render_pipeline_asset.h>

namespace brio::rendering::rp {

RenderPassGeometry::RenderPassGeometry(BrioRenderer& owner, std::string name, engine::RenderQueueRange queues,
                                       engine::SortOrder order)
    : RenderPass(owner, std::move(name)) {
  // The loop index is also the slot in the drawing settings, so the order of kShaderTagNames sets
  // the priority.
  for (size_t i = 0; i < kShaderTagNames.size(); ++i) {
    shaderTagIds[i] = engine::ShaderPassName::ToId(kShaderTagNames[i]);
    drawingSettings.SetShaderPassName(i, shaderTagIds[i]);
  }
  drawingSettings.sorting = order;
  filteringSettings.renderQueueRange = queues;
}

void RenderPassGeometry::OnPreRender(engine::RenderContext& renderContext, engine::Camera& renderCamera,
                                     RenderingData renderingData) {
  RenderPass::OnPreRender(renderContext, renderCamera, renderingData);
  drawingSettings.mainLightIndex = renderingData.mainLightIndex;
  drawingSettings.enableDynamicBatching = pipelineAsset->dynamicBatching;
  drawingSettings.enableInstancing = pipelineAsset->GPUInstancing;
  drawingSettings.perObjectData = kPerObjectData;
  // The default mask of -1 converts to 0xFFFFFFFF, which has all 32 layer bits set.
  filteringSettings.renderingLayerMask = static_cast<uint32_t>(renderingData.renderingLayerMask);
}

void RenderPassGeometry::OnRender() { context->DrawRenderers(cullingResults, drawingSettings, filteringSettings); }

}  // namespace brio::rendering::rp
