#include <brio/render/pipeline/render_pass_geometry.h>

#include <brio/engine/render/render_context.h>
#include <brio/render/pipeline/brio_render_pipeline_asset.h>

namespace brio::rendering::rp {

RenderPassGeometry::RenderPassGeometry(BrioRenderer& owner, std::string name) : RenderPass(owner, std::move(name)) {
  for (size_t i = 0; i < kShaderTagNames.size(); ++i) {
    shaderTagIds[i] = engine::ShaderPassName::ToId(kShaderTagNames[i]);
    drawingSettings.SetShaderPassName(i, shaderTagIds[i]);
  }
}

void RenderPassGeometry::OnPreRender(engine::RenderContext& renderContext, engine::Camera& renderCamera,
                                     RenderingData renderingData) {
  RenderPass::OnPreRender(renderContext, renderCamera, renderingData);
  drawingSettings.mainLightIndex = renderingData.mainLightIndex;
  drawingSettings.enableDynamicBatching = pipelineAsset->dynamicBatching;
  drawingSettings.enableInstancing = pipelineAsset->GPUInstancing;
  drawingSettings.perObjectData = kPerObjectData;
}

RenderPassOpaque::RenderPassOpaque(BrioRenderer& owner) : RenderPassGeometry(owner, "RenderPassOpaque") {
  filteringSettings.renderQueueRange = engine::RenderQueueRange::opaque();
  drawingSettings.sorting = engine::SortOrder::Opaque;
}

void RenderPassOpaque::OnPreRender(engine::RenderContext& renderContext, engine::Camera& renderCamera,
                                   RenderingData renderingData) {
  RenderPassGeometry::OnPreRender(renderContext, renderCamera, renderingData);
  filteringSettings.renderingLayerMask = static_cast<uint32_t>(renderingData.renderingLayerMask);
}

void RenderPassOpaque::OnRender() { context->DrawRenderers(cullingResults, drawingSettings, filteringSettings); }

RenderPassTransparent::RenderPassTransparent(BrioRenderer& owner) : RenderPassGeometry(owner, "RenderPassTransparent") {
  filteringSettings.renderQueueRange = engine::RenderQueueRange::transparent();
  drawingSettings.sorting = engine::SortOrder::Transparent;
}

void RenderPassTransparent::OnPreRender(engine::RenderContext& renderContext, engine::Camera& renderCamera,
                                        RenderingData renderingData) {
  RenderPassGeometry::OnPreRender(renderContext, renderCamera, renderingData);
  filteringSettings.renderingLayerMask = static_cast<uint32_t>(renderingData.renderingLayerMask);
}

void RenderPassTransparent::OnRender() { context->DrawRenderers(cullingResults, drawingSettings, filteringSettings); }

}  // namespace brio::rendering::rp
