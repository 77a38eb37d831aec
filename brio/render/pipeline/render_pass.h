#pragma once
// RenderPass: the base of the renderer's passes. For each camera the
// renderer calls, on every pass of its list in list order, first
// OnPreRender (take what the pass needs), then OnRender (record and execute
// its drawing), then OnPostRender (release what it took). A pass that
// overrides OnPreRender calls the base first, which stores the context,
// the camera and the culling results.
#include <string>

#include <brio/engine/render/command_buffer.h>
#include <brio/engine/render/culling.h>
#include <brio/render/pipeline/rendering_data.h>

namespace brio::engine {
class Camera;
class RenderContext;
}  // namespace brio::engine

namespace brio::rendering::rp {

class BrioRenderer;
class BrioRenderPipelineAsset;

class RenderPass {
 public:
  // `name` is the pass's class name; its command buffer carries it.
  RenderPass(BrioRenderer& renderer, std::string name);
  virtual ~RenderPass() = default;
  RenderPass(const RenderPass&) = delete;
  RenderPass& operator=(const RenderPass&) = delete;

  const std::string& name() const { return cmd.name(); }

  virtual void OnPreRender(engine::RenderContext& context, engine::Camera& camera, RenderingData renderingData);
  virtual void OnRender() {}
  virtual void OnPostRender() {}

 protected:
  // Executes the pass's own buffer through the current context.
  void Execute();

  BrioRenderer* renderer;
  BrioRenderPipelineAsset* pipelineAsset;
  engine::CommandBuffer cmd;
  engine::RenderContext* context = nullptr;
  engine::Camera* camera = nullptr;
  engine::CullingResults cullingResults;
};

}  // namespace brio::rendering::rp
