#pragma once
// The camera target copies that shaders of later passes sample:
// RenderPassCopyColor publishes the opaque image as _CameraOpaqueTexture,
// RenderPassCopyDepth the depth as _CameraDepthTexture. Each takes its
// texture before the camera draws (taking it under that name makes it the
// global texture, in place of the "Missing" one) and releases it after.
// Where the device copies textures directly they copy; otherwise they draw
// through the copy shader and bind the camera's attachments again, contents
// kept, for the passes after them.
#include <brio/engine/render/render_texture.h>
#include <brio/render/pipeline/render_pass.h>

namespace brio::engine {
class Material;
}

namespace brio::rendering::rp {

class RenderPassCopy : public RenderPass {
 public:
  void OnPreRender(engine::RenderContext& context, engine::Camera& camera, RenderingData renderingData) override;
  void OnRender() override;
  void OnPostRender() override;

  engine::Material* copyMaterial;

 protected:
  // Copies `source` into `destination`, a target of `format` (the colour
  // format of the frame for colour copies), with copy shader pass `pass`.
  RenderPassCopy(BrioRenderer& renderer, std::string name, engine::Material* copyMaterial, int32_t source,
                 int32_t destination, bool depth, int32_t pass);

 private:
  int32_t source_;
  int32_t destination_;
  bool depth_;
  int32_t pass_;
  engine::Vector2Int bufferSize_;
};

class RenderPassCopyColor : public RenderPassCopy {
 public:
  RenderPassCopyColor(BrioRenderer& renderer, engine::Material* copyMaterial)
      : RenderPassCopy(renderer, "RenderPassCopyColor", copyMaterial, RenderingData::kColorAttachmentId,
                       RenderingData::kCameraOpaqueTextureId, false, 0) {}
};

class RenderPassCopyDepth : public RenderPassCopy {
 public:
  RenderPassCopyDepth(BrioRenderer& renderer, engine::Material* copyMaterial)
      : RenderPassCopy(renderer, "RenderPassCopyDepth", copyMaterial, RenderingData::kDepthAttachmentId,
                       RenderingData::kCameraDepthTextureId, true, 1) {}
};

}  // namespace brio::rendering::rp
