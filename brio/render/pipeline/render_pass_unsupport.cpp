/*
 * Redraws renderers that match legacy shader pass names with one error material that the pass
 * owns. The constructor prepares all the settings, and OnRender only adds the current culling
 * results.
 */
#include <brio/render/pipeline/render_pass_unsupport.h>

#include <brio/engine/hide_flags.h>
#include <brio/engine/render/material.h>
#include <brio/engine/render/render_context.h>

namespace brio::rendering::rp {

RenderPassUnsupport::RenderPassUnsupport(BrioRenderer& owner)
    : RenderPass(owner, "RenderPassUnsupport"),
      errorMaterial_(std::make_unique<engine::Material>(engine::Shader::Find(engine::Shader::kErrorShaderName))) {
  errorMaterial_->set_name("Hidden/InternalErrorShader");
  for (size_t i = 0; i < kLegacyShaderTagNames.size(); ++i) {
    legacyShaderTagIds[i] = engine::ShaderPassName::ToId(kLegacyShaderTagNames[i]);
    drawingSettings.SetShaderPassName(i, legacyShaderTagIds[i]);
  }
  // The settings hold a plain pointer, so errorMaterial_ must live as long as they are used for
  // drawing.
  drawingSettings.overrideMaterial = errorMaterial_.get();
  drawingSettings.overrideMaterialPassIndex = 0;
  drawingSettings.sorting = engine::SortOrder::None;
}

// Defined here because destroying the unique_ptr needs the complete Material type, which the
// header only forward declares.
RenderPassUnsupport::~RenderPassUnsupport() = default;

void RenderPassUnsupport::OnRender() { context->DrawRenderers(cullingResults, drawingSettings, filteringSettings); }

}  // namespace brio::rendering::rp
