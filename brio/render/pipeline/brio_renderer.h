#pragma once
// BrioRenderer: draws one camera at a time for the pipeline. PreRender
// culls the camera, works out its RenderingData, resets the global shader
// state the passes share and builds the camera's pass list, then prepares
// every pass; Render has every pass draw; PostRender has every pass release
// what it took, and submits. Passes, buffers and materials are made once,
// with the renderer; per camera the list is refilled without allocating.
//
// Pass list, in order, each under its condition: RenderPassCamera,
// RenderPassOpaque, RenderPassCopyColor (opaqueTexture), RenderPassCopyDepth
// (depthTexture), RenderPassSkybox, RenderPassTransparent,
// RenderPassUnsupport, RenderPassFinalBlit (isRenderingToBuffer). The light
// passes (before the camera pass) and the post-process pass (before the
// final blit) take their places in this order when they are built.
#include <memory>
#include <string_view>
#include <vector>

#include <brio/engine/render/command_buffer.h>
#include <brio/engine/render/culling.h>
#include <brio/render/pipeline/rendering_data.h>

namespace brio::engine {
class Camera;
class Material;
class RenderContext;
class Texture2D;
}  // namespace brio::engine

namespace brio::rendering::rp {

class BrioRenderPipelineAsset;
class RenderPass;
class RenderPassCamera;
class RenderPassOpaque;
class RenderPassCopyColor;
class RenderPassCopyDepth;
class RenderPassSkybox;
class RenderPassTransparent;
class RenderPassUnsupport;
class RenderPassFinalBlit;

class BrioRenderer {
 public:
  static constexpr std::string_view kBuffName = "BrioRenderer";
  static constexpr std::string_view SampleName = "BrioRenderer";

  explicit BrioRenderer(BrioRenderPipelineAsset& pipelineAsset);
  ~BrioRenderer();
  BrioRenderer(const BrioRenderer&) = delete;
  BrioRenderer& operator=(const BrioRenderer&) = delete;

  // False, with nothing else done, when the camera cannot be culled.
  bool PreRender(engine::RenderContext& context, engine::Camera& camera);
  void Render();
  void PostRender();
  // Lets go of the missing texture and the copy material.
  void Dispose();

  // The rendering data of the camera last prepared.
  const RenderingData& renderingData() const { return renderingData_; }

  BrioRenderPipelineAsset* pipelineAsset;
  engine::RenderContext* context = nullptr;
  engine::Camera* camera = nullptr;
  engine::CullingResults cullingResults;
  engine::CommandBuffer cmd;
  std::vector<RenderPass*> passs;
  std::shared_ptr<engine::Material> copyMaterial;    // null without a copy shader
  std::shared_ptr<engine::Texture2D> missingTexture;  // 1×1, (0.5, 0.5, 0.5, 0.5)
  std::unique_ptr<RenderPassCamera> renderPassCamera;
  std::unique_ptr<RenderPassOpaque> renderPassOpaque;
  std::unique_ptr<RenderPassCopyColor> renderPassCopyColor;  // only with opaqueTexture at creation
  std::unique_ptr<RenderPassCopyDepth> renderPassCopyDepth;  // only with depthTexture at creation
  std::unique_ptr<RenderPassSkybox> renderPassSkybox;
  std::unique_ptr<RenderPassTransparent> renderPassTransparent;
  std::unique_ptr<RenderPassUnsupport> renderPassUnsupport;
  std::unique_ptr<RenderPassFinalBlit> renderPassFinalBlit;

 private:
  RenderingData renderingData_;
};

}  // namespace brio::rendering::rp
