/*
 * Runs one renderer over the cameras of a frame, finishing each camera before the next begins
 * because they share that renderer's state. Once Dispose has run the renderer is null, so Render
 * still raises both events but draws nothing between them.
 */
#include <brio/render/pipeline/brio_render_pipeline.h>

#include <brio/engine/render/camera.h>
#include <brio/render/pipeline/brio_render_pipeline_asset.h>
#include <brio/render/pipeline/brio_renderer.h>

namespace brio::rendering::rp {

BrioRenderPipeline::BrioRenderPipeline(BrioRenderPipelineAsset& asset)
    : renderer(std::make_unique<BrioRenderer>(asset)), pipelineAsset(&asset) {
  // An engine-wide switch, copied once: changing SRPBatcher later does nothing until another
  // pipeline is made.
  engine::GraphicsSettings::useScriptableRenderPipelineBatching = asset.SRPBatcher;
}

BrioRenderPipeline::~BrioRenderPipeline() { Dispose(true); }

void BrioRenderPipeline::Render(engine::RenderContext& context, const std::vector<engine::Camera*>& cameras) {
  for (engine::Camera* camera : cameras) {
    onPreRender().Invoke(*camera);
    if (renderer && renderer->PreRender(context, *camera)) {
      renderer->Render();
      renderer->PostRender();
    }
    onPostRender().Invoke(*camera);
  }
}

void BrioRenderPipeline::Dispose(bool) {
  // The destructor calls this again after an explicit Dispose, hence the null test.
  if (renderer) renderer->Dispose();
  renderer.reset();
}

Multicast<engine::Camera&>& BrioRenderPipeline::onPreRender() {
  static Multicast<engine::Camera&> event;
  return event;
}

Multicast<engine::Camera&>& BrioRenderPipeline::onPostRender() {
  static Multicast<engine::Camera&> event;
  return event;
}

}  // namespace brio::rendering::rp
