#pragma once
// RenderTest: tests that draw on the real device (Mesa's software
// rasteriser through EGL, no display). The device is opened once for the
// test program with a small screen; each test builds its scene, steps a
// frame through the engine's frame loop and reads back what was drawn.
//
// Goldens: ExpectGolden compares an image with tests/render/golden/<name>.png
// within a per-channel tolerance. On a mismatch it writes the image and a
// difference image (changed pixels in red over a dimmed copy) next to the
// test program and names them in the failure. BRIO_UPDATE_GOLDENS=1 writes
// the images as the new goldens instead (look at each before committing it).
#include <memory>
#include <string>

#include <brio/engine/render/camera.h>
#include <brio/engine/render/frame_capture.h>
#include <brio/engine/render/material.h>
#include <brio/engine/render/mesh.h>
#include <brio/engine/render/mesh_renderer.h>
#include <brio/engine/render/shader.h>
#include <brio/engine/scene_object.h>
#include <brio/render/pipeline/brio_render_pipeline_asset.h>
#include <brio/testing/engine_fixture.h>

namespace brio::test {

class RenderTest : public EngineFixture {
 protected:
  static constexpr int32_t kSize = 64;

  void SetUp() override;

  // A shader of tests/render/shaders/, or the copy shader of the demo content.
  static std::shared_ptr<engine::Shader> TestShader(const std::string& file);
  static std::shared_ptr<engine::Shader> CopyShader();
  static std::shared_ptr<engine::Material> MaterialOf(const std::string& shaderFile, engine::Color color = engine::Color::white());

  // Settings with the copy shader, everything optional off and no HDR: the
  // camera draws straight into its target.
  static std::shared_ptr<rendering::rp::BrioRenderPipelineAsset> PlainSettings();
  static void Use(std::shared_ptr<rendering::rp::BrioRenderPipelineAsset> settings);

  // A camera at (0, 0, -5) looking along +Z.
  static engine::Camera* AddCamera(const std::string& name = "Camera");
  static engine::MeshRenderer* AddObject(const std::string& name, std::shared_ptr<engine::Mesh> mesh,
                                         std::shared_ptr<engine::Material> material, engine::Vector3 position,
                                         engine::Vector3 eulerDegrees = {}, engine::Vector3 scale = engine::Vector3::one());
  // The demo scene: a lit red cube, a lit green cube behind it to the right,
  // a half-transparent blue square in front, a legacy-shader cube on the left,
  // and the gradient sky.
  static void BuildScene();

  // The screen after one more frame.
  static engine::PixelImage DrawScreen();
  static void ExpectGolden(const engine::PixelImage& image, const std::string& name, int tolerance = 6);
  // The colour at a pixel counted from the top-left, as bytes.
  static engine::Color PixelAt(const engine::PixelImage& image, int32_t x, int32_t y);
};

}  // namespace brio::test
