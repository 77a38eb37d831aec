/*
 * Runs the render step of a frame: it makes the pipeline from the active asset when there is none,
 * gathers the cameras and hands both context and cameras to the pipeline. GraphicsSettings and
 * RenderLoop share one Loop, so dropping the pipeline in a setter is enough to have the next frame
 * build a new one.
 */
#include <brio/engine/log.h>
#include <brio/engine/render/camera.h>
#include <brio/engine/render/render_context.h>
#include <brio/engine/render/render_device.h>
#include <brio/engine/render/render_pipeline.h>
#include <brio/engine/render/render_settings.h>
#include <brio/engine/render/shader_globals.h>
#include <brio/engine/render/temporary_targets.h>

namespace brio::engine {
namespace {

// Members are destroyed in reverse order, so the pipeline goes before the asset that made it.
struct Loop {
  std::shared_ptr<RenderPipelineAsset> asset;
  std::unique_ptr<RenderPipeline> pipeline;
  RenderContext context;
  std::vector<Camera*> cameras;
};

Loop& TheLoop() {
  static Loop loop;
  return loop;
}

}  // namespace

bool GraphicsSettings::useScriptableRenderPipelineBatching = false;
bool GraphicsSettings::invertCulling = false;

void GraphicsSettings::set_renderPipelineAsset(std::shared_ptr<RenderPipelineAsset> asset) {
  Loop& loop = TheLoop();
  // Dropped first, so that the old pipeline is destroyed while the loop still holds its asset.
  loop.pipeline.reset();
  loop.asset = std::move(asset);
}

const std::shared_ptr<RenderPipelineAsset>& GraphicsSettings::renderPipelineAsset() { return TheLoop().asset; }
RenderPipeline* GraphicsSettings::currentPipeline() { return TheLoop().pipeline.get(); }
void GraphicsSettings::ResetPipeline() { TheLoop().pipeline.reset(); }

void RenderLoop::RenderFrame() {
  Loop& loop = TheLoop();
  if (!loop.asset || !RenderDevice::isOpen()) return;
  if (!loop.pipeline) {
    loop.pipeline = loop.asset->CreatePipeline();
    // An asset that yields no pipeline skips this frame and is asked again at the next.
    if (!loop.pipeline) return;
  }
  Camera::GetAllCameras(loop.cameras);
  loop.context.BeginFrame();
  loop.pipeline->Render(loop.context, loop.cameras);
  if (int32_t leaked = TemporaryTargets::ReleaseAll(); leaked > 0) {
    EngineLog::Write(LogType::Warning, "RenderLoop: " + std::to_string(leaked) +
                                           " temporary render target(s) still held at the end of the frame were released");
  }
  TemporaryTargets::EndFrame();
}

void RenderLoop::Reset() {
  Loop& loop = TheLoop();
  loop.pipeline.reset();
  loop.asset.reset();
  // Clears raw pointers to cameras that may not outlive the reset.
  loop.cameras.clear();
  loop.context.BeginFrame();
  RenderSettings::Reset();
  TemporaryTargets::Reset();
  ShaderGlobals::Reset();
}

}  // namespace brio::engine
