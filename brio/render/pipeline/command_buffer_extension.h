#pragma once
// CommandBufferExtension: the two command-buffer moves every pass makes.
#include <brio/engine/render/command_buffer.h>
#include <brio/engine/render/render_context.h>

namespace brio::engine {
class Material;
}

namespace brio::rendering::rp {

class CommandBufferExtension {
 public:
  // Has the context execute the buffer, then empties it.
  static void Execute(engine::CommandBuffer& buffer, engine::RenderContext& context);
  // Sets _SourceTexture to `from`, binds `to` alone (load don't-care, store),
  // sets the viewport (first form) and draws a full-screen triangle with the
  // material's pass.
  static void Draw(engine::CommandBuffer& cmd, const engine::RenderTargetIdentifier& from,
                   const engine::RenderTargetIdentifier& to, engine::Rect viewport,
                   engine::Material& material, int32_t pass);
  static void Draw(engine::CommandBuffer& cmd, const engine::RenderTargetIdentifier& from,
                   const engine::RenderTargetIdentifier& to, engine::Material& material, int32_t pass);
};

}  // namespace brio::rendering::rp
