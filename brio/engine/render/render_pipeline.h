#pragma once
// The seam between the engine's render loop and a render pipeline. The
// engine renders each frame (frame step 7) through the pipeline made from
// the active RenderPipelineAsset: it makes the pipeline when the asset is
// set (and again after ResetPipeline), gathers the live cameras in drawing
// order and calls Render once with all of them. Without an asset, or
// without an open RenderDevice, nothing is drawn.
#include <memory>
#include <vector>

namespace brio::engine {

class Camera;
class RenderContext;

class RenderPipeline {
 public:
  virtual ~RenderPipeline() = default;
  virtual void Render(RenderContext& context, const std::vector<Camera*>& cameras) = 0;
};

class RenderPipelineAsset {
 public:
  virtual ~RenderPipelineAsset() = default;
  virtual std::unique_ptr<RenderPipeline> CreatePipeline() = 0;
};

class GraphicsSettings {
 public:
  // Sets the active asset; the current pipeline is disposed and a new one
  // made at the next frame. Null turns rendering off.
  static void set_renderPipelineAsset(std::shared_ptr<RenderPipelineAsset> asset);
  static const std::shared_ptr<RenderPipelineAsset>& renderPipelineAsset();
  // The pipeline made from the asset; null before the first frame drew.
  static RenderPipeline* currentPipeline();
  // Disposes the pipeline, so that the next frame makes it anew from the
  // (possibly edited) asset.
  static void ResetPipeline();
  // The batching switch a pipeline may set; the engine's draw loop already
  // keeps runs of one material from re-uploading, so it has no other effect.
  static bool useScriptableRenderPipelineBatching;
  // Swaps front and back faces for every draw (mirrored views); pipelines
  // hand it to their command buffers.
  static bool invertCulling;
};

// The engine's render step: called by the frame loop, and by tools that
// draw a frame outside the loop.
class RenderLoop {
 public:
  static void RenderFrame();
  // Forgets the asset, pipeline, sky, sun, globals and temporary targets
  // (Engine::Reset calls it); the device stays open.
  static void Reset();
};

}  // namespace brio::engine
