/*
 * Records commands by appending them to the buffer's list, with their arguments held by value;
 * they take effect only when a render context executes the buffer.
 */
#include <brio/engine/render/command_buffer.h>

#include <brio/engine/render/shader_ids.h>

namespace brio::engine {

void CommandBuffer::SetRenderTarget(RenderTargetIdentifier color, LoadAction load, StoreAction store) {
  // The empty identifier selects the colour target's own depth buffer, which gets the same load
  // and store actions as the colour.
  Add(commands::SetRenderTarget{std::move(color), load, store, {}, load, store});
}

void CommandBuffer::SetRenderTarget(RenderTargetIdentifier color, LoadAction colorLoad, StoreAction colorStore,
                                    RenderTargetIdentifier depth, LoadAction depthLoad, StoreAction depthStore) {
  Add(commands::SetRenderTarget{std::move(color), colorLoad, colorStore, std::move(depth), depthLoad, depthStore});
}

void CommandBuffer::ClearRenderTarget(bool depth, bool color, Color value) {
  Add(commands::ClearRenderTarget{depth, color, value});
}

void CommandBuffer::EnableShaderKeyword(std::string_view keyword) {
  // The id is looked up while recording, so the keyword's characters need not outlive the call.
  Add(commands::SetKeyword{ShaderKeyword::ToId(keyword), true});
}

void CommandBuffer::DisableShaderKeyword(std::string_view keyword) {
  Add(commands::SetKeyword{ShaderKeyword::ToId(keyword), false});
}

}  // namespace brio::engine
