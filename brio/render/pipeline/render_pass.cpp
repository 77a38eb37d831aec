/*
 * Gives the passes their common state and submission: each OnPreRender replaces the context,
 * camera and culling results, and Execute sends the pass's own buffer to that context.
 */
#include <brio/render/pipeline/render_pass.h>

#include <brio/render/pipeline/brio_renderer.h>
#include <brio/render/pipeline/command_buffer_extension.h>

namespace brio::rendering::rp {

RenderPass::RenderPass(BrioRenderer& owner, std::string name)
    : renderer(&owner), pipelineAsset(owner.pipelineAsset), cmd(std::move(name)) {}

void RenderPass::OnPreRender(engine::RenderContext& renderContext, engine::Camera& renderCamera,
                             RenderingData renderingData) {
  context = &renderContext;
  camera = &renderCamera;
  cullingResults = renderingData.cullingResults;
}

// context is null until the first OnPreRender, so Execute must not run earlier.
void RenderPass::Execute() { CommandBufferExtension::Execute(cmd, *context); }

}  // namespace brio::rendering::rp
