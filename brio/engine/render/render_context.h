#pragma once
// RenderContext: what a render pipeline draws through, one per frame. It
// culls cameras, draws lists of visible renderers and the sky, and executes
// command buffers; commands take effect on the device as they execute, in
// order.
#include <cstdint>
#include <memory>
#include <vector>

#include <brio/engine/render/command_buffer.h>
#include <brio/engine/render/culling.h>
#include <brio/engine/render/drawing_settings.h>

namespace brio::engine {

class Camera;

class RenderContext {
 public:
  RenderContext();
  ~RenderContext();
  RenderContext(const RenderContext&) = delete;
  RenderContext& operator=(const RenderContext&) = delete;

  // Starts a frame: earlier culling results become invalid.
  void BeginFrame();

  CullingResults Cull(const CullingParameters& parameters);

  // Makes the camera current: its view and projection become the matrices
  // of the following draws, its target the CameraTarget, and the camera
  // globals (_WorldSpaceCameraPos, _ScreenParams, _ProjectionParams) are set.
  void SetupCameraProperties(const Camera& camera);
  const Camera* camera() const { return camera_; }

  // Draws the visible renderers that pass the filter, each with the first
  // pass of its shader named in the settings (or the override material's
  // pass), in the settings' order.
  void DrawRenderers(const CullingResults& cullingResults, const DrawingSettings& drawing,
                     const FilteringSettings& filtering);
  // Draws RenderSettings::skybox() behind what is drawn (nothing without one).
  void DrawSkybox(const Camera& camera);

  void ExecuteCommandBuffer(const CommandBuffer& buffer);
  // Hands the frame's work to the device.
  void Submit();

 private:
  struct DrawItem;
  void Execute(const Command& command);

  std::vector<std::unique_ptr<detail::CullingStore>> stores_;
  size_t storesUsed_ = 0;
  std::vector<DrawItem> items_;
  const Camera* camera_ = nullptr;
};

}  // namespace brio::engine
