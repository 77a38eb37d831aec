#pragma once
// BrioRenderPipeline: the pipeline the engine draws every frame through,
// made from a BrioRenderPipelineAsset. For each camera, in the order the
// engine passes them: onPreRender is raised, the renderer prepares the
// camera and, when it could be culled, draws and finishes it; then
// onPostRender is raised (also for a camera that was skipped).
#include <memory>
#include <vector>

#include <brio/collision/multicast.h>
#include <brio/engine/render/render_pipeline.h>

namespace brio::engine {
class Camera;
}

namespace brio::rendering::rp {

class BrioRenderer;
class BrioRenderPipelineAsset;

class BrioRenderPipeline : public engine::RenderPipeline {
 public:
  // Stores the asset (which must outlive the pipeline), makes the renderer
  // and sets the engine's batching switch from SRPBatcher.
  explicit BrioRenderPipeline(BrioRenderPipelineAsset& pipelineAsset);
  ~BrioRenderPipeline() override;

  void Render(engine::RenderContext& context, const std::vector<engine::Camera*>& cameras) override;
  // Disposes the renderer; later frames draw nothing.
  void Dispose(bool disposing);

  // Raised around each camera, for the whole process.
  static Multicast<engine::Camera&>& onPreRender();
  static Multicast<engine::Camera&>& onPostRender();

  std::unique_ptr<BrioRenderer> renderer;
  BrioRenderPipelineAsset* pipelineAsset;
};

}  // namespace brio::rendering::rp
