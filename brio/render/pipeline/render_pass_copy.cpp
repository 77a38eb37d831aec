#include <brio/render/pipeline/render_pass_copy.h>

#include <brio/engine/render/camera.h>
#include <brio/engine/render/material.h>
#include <brio/engine/render/render_device.h>
#include <brio/render/pipeline/command_buffer_extension.h>

namespace brio::rendering::rp {
namespace {

using engine::LoadAction;
using engine::StoreAction;

// Copies `from` into `to` (the copy shader's `pass` when the device cannot
// copy), then binds the camera's attachments again.
void Copy(engine::CommandBuffer& cmd, engine::Camera& camera, engine::Material* material, int32_t from, int32_t to,
          int32_t pass) {
  if (engine::RenderDevice::capabilities().supportsTextureCopy) {
    cmd.CopyTexture(from, to);
    return;
  }
  if (material == nullptr) return;  // no copy shader: the "Missing" texture stays visible
  CommandBufferExtension::Draw(cmd, from, to, camera.pixelRect(), *material, pass);
  cmd.SetRenderTarget(RenderingData::kColorAttachmentId, LoadAction::Load, StoreAction::Store,
                      RenderingData::kDepthAttachmentId, LoadAction::Load, StoreAction::Store);
}

}  // namespace

RenderPassCopyColor::RenderPassCopyColor(BrioRenderer& owner, engine::Material* material)
    : RenderPass(owner, "RenderPassCopyColor"), copyMaterial(material) {}

void RenderPassCopyColor::OnPreRender(engine::RenderContext& renderContext, engine::Camera& renderCamera,
                                      RenderingData renderingData) {
  RenderPass::OnPreRender(renderContext, renderCamera, renderingData);
  cmd.GetTemporaryRT(RenderingData::kCameraOpaqueTextureId,
                     {.width = renderingData.renderBufferSize.x, .height = renderingData.renderBufferSize.y,
                      .format = renderingData.coloRenderTextureFormat, .depthBits = 0,
                      .filter = engine::TextureFilter::Bilinear});
  Execute();
}

void RenderPassCopyColor::OnRender() {
  Copy(cmd, *camera, copyMaterial, RenderingData::kColorAttachmentId, RenderingData::kCameraOpaqueTextureId, 0);
  Execute();
}

void RenderPassCopyColor::OnPostRender() {
  cmd.ReleaseTemporaryRT(RenderingData::kCameraOpaqueTextureId);
  Execute();
}

RenderPassCopyDepth::RenderPassCopyDepth(BrioRenderer& owner, engine::Material* material)
    : RenderPass(owner, "RenderPassCopyDepth"), copyMaterial(material) {}

void RenderPassCopyDepth::OnPreRender(engine::RenderContext& renderContext, engine::Camera& renderCamera,
                                      RenderingData renderingData) {
  RenderPass::OnPreRender(renderContext, renderCamera, renderingData);
  cmd.GetTemporaryRT(RenderingData::kCameraDepthTextureId,
                     {.width = renderingData.renderBufferSize.x, .height = renderingData.renderBufferSize.y,
                      .format = engine::RenderTextureFormat::Depth, .depthBits = 32,
                      .filter = engine::TextureFilter::Point});
  Execute();
}

void RenderPassCopyDepth::OnRender() {
  Copy(cmd, *camera, copyMaterial, RenderingData::kDepthAttachmentId, RenderingData::kCameraDepthTextureId, 1);
  Execute();
}

void RenderPassCopyDepth::OnPostRender() {
  cmd.ReleaseTemporaryRT(RenderingData::kCameraDepthTextureId);
  Execute();
}

}  // namespace brio::rendering::rp
