/*
 * Copies one camera attachment into a temporary texture that shaders can sample. OnPreRender takes
 * the destination at the camera's size, OnRender fills it by a direct texture copy or by a draw,
 * and OnPostRender gives it back. The source must already hold its image when OnRender runs, so
 * the pass's place in the renderer's list decides what the copy contains.
 */
#include <brio/render/pipeline/render_pass_copy.h>

#include <brio/engine/render/material.h>
#include <brio/engine/render/render_device.h>
#include <brio/render/pipeline/command_buffer_extension.h>

namespace brio::rendering::rp {

using engine::LoadAction;
using engine::StoreAction;

RenderPassCopy::RenderPassCopy(BrioRenderer& owner, std::string name, engine::Material* material, int32_t source,
                               int32_t destination, bool depth, int32_t pass)
    : RenderPass(owner, std::move(name)), copyMaterial(material), source_(source), destination_(destination),
      depth_(depth), pass_(pass) {}

void RenderPassCopy::OnPreRender(engine::RenderContext& renderContext, engine::Camera& renderCamera,
                                 RenderingData renderingData) {
  RenderPass::OnPreRender(renderContext, renderCamera, renderingData);
  engine::RenderTextureDescriptor descriptor{.width = renderingData.renderBufferSize.x,
                                             .height = renderingData.renderBufferSize.y};
  // Format, depth bits and filter match those the camera pass gives its attachments, so source and
  // destination agree for a direct copy.
  if (depth_) {
    descriptor.format = engine::RenderTextureFormat::Depth;
    descriptor.depthBits = 32;
    descriptor.filter = engine::TextureFilter::Point;
  } else {
    descriptor.format = renderingData.coloRenderTextureFormat;
    descriptor.filter = engine::TextureFilter::Bilinear;
  }
  // Kept because OnRender receives no RenderingData and needs the size for its draw rectangle.
  bufferSize_ = renderingData.renderBufferSize;
  cmd.GetTemporaryRT(destination_, descriptor);
  Execute();
}

void RenderPassCopy::OnRender() {
  // A direct copy leaves the bound target alone and uses neither the material nor pass_; only the
  // drawing branch has to restore the attachments.
  if (engine::RenderDevice::capabilities().supportsTextureCopy) {
    cmd.CopyTexture(source_, destination_);
  } else if (copyMaterial != nullptr) {  // without a copy shader the "Missing" texture stays
    // The whole intermediate target: it has the camera's size but starts at
    // the origin, wherever the camera's viewport lies on its own target.
    const engine::Rect whole{0.0f, 0.0f, static_cast<float>(bufferSize_.x), static_cast<float>(bufferSize_.y)};
    CommandBufferExtension::Draw(cmd, source_, destination_, whole, *copyMaterial, pass_);
    // Both attachments use Load because the passes after this one continue on the colour and depth
    // drawn so far; DontCare would allow them to be lost.
    cmd.SetRenderTarget(RenderingData::kColorAttachmentId, LoadAction::Load, StoreAction::Store,
                        RenderingData::kDepthAttachmentId, LoadAction::Load, StoreAction::Store);
  }
  Execute();
}

void RenderPassCopy::OnPostRender() {
  cmd.ReleaseTemporaryRT(destination_);
  Execute();
}

}  // namespace brio::rendering::rp
