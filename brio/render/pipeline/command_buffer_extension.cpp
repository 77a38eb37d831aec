/*
 * Hands recorded commands to the context, and records full-screen draws from one texture into
 * another. Execute acts at once, whereas both Draw forms only record and take effect when the
 * buffer is next executed.
 */
#include <brio/render/pipeline/command_buffer_extension.h>

#include <brio/engine/render/material.h>
#include <brio/render/pipeline/rendering_data.h>

namespace brio::rendering::rp {

using engine::LoadAction;
using engine::StoreAction;

void CommandBufferExtension::Execute(engine::CommandBuffer& buffer, engine::RenderContext& context) {
  context.ExecuteCommandBuffer(buffer);
  // Without this the next Execute would run the same commands again.
  buffer.Clear();
}

void CommandBufferExtension::Draw(engine::CommandBuffer& cmd, const engine::RenderTargetIdentifier& from,
                                  const engine::RenderTargetIdentifier& to, engine::Rect viewport,
                                  engine::Material& material, int32_t pass) {
  cmd.SetGlobalTexture(RenderingData::kSourceTextureId, from);
  // The old content is not loaded, so when the viewport is smaller than the target, the pixels
  // outside it are undefined.
  cmd.SetRenderTarget(to, LoadAction::DontCare, StoreAction::Store);
  cmd.SetViewport(viewport);
  cmd.DrawProcedural(engine::Matrix4::identity(), material, pass, 3);
}

void CommandBufferExtension::Draw(engine::CommandBuffer& cmd, const engine::RenderTargetIdentifier& from,
                                  const engine::RenderTargetIdentifier& to, engine::Material& material, int32_t pass) {
  cmd.SetGlobalTexture(RenderingData::kSourceTextureId, from);
  cmd.SetRenderTarget(to, LoadAction::DontCare, StoreAction::Store);
  // Three vertices and no mesh: a single triangle.
  cmd.DrawProcedural(engine::Matrix4::identity(), material, pass, 3);
}

}  // namespace brio::rendering::rp
