// The device itself: what it reports, and that what was made for one
// context draws again after the device is closed and opened anew.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include <brio/engine/render/light.h>
#include <brio/engine/render/mesh_shapes.h>
#include <brio/engine/render/render_device.h>
#include <brio/engine/screen.h>
#include <brio/engine/render/render_texture.h>
#include <brio/engine/render/texture_2d.h>
#include <brio/engine/spawn.h>
#include <brio/engine/template.h>
#include "render/render_test.h"

namespace brio::test {
namespace {

using namespace brio::engine;

class DeviceTest : public RenderTest {};

TEST_F(DeviceTest, ReportsWhatPipelinesAsk) {
  const DeviceCapabilities& caps = RenderDevice::capabilities();
  EXPECT_GE(caps.maxTextureSize, 2048);
  EXPECT_GE(caps.maxSamples, 4);
  EXPECT_TRUE(caps.supportsHdrTargets);
  EXPECT_TRUE(caps.supportsDepthTextures);
  EXPECT_TRUE(caps.supportsTextureCopy);
  EXPECT_NE(caps.renderer.find("llvmpipe"), std::string::npos) << caps.renderer;
  RenderTexture wanted({.width = 4, .height = 4, .msaaSamples = 64});
  EXPECT_EQ(wanted.samples(), caps.maxSamples) << "sample counts are capped to the device's";
}

TEST_F(DeviceTest, TheScreenTargetFollowsTheScreenSize) {
  Screen::set_size(32, 16);
  EXPECT_EQ(RenderDevice::screen()->width(), 32);
  EXPECT_EQ(RenderDevice::screen()->height(), 16);
  Camera* camera = AddCamera();
  EXPECT_EQ(camera->pixelRect(), (Rect{0, 0, 32, 16}));
  Screen::set_size(kSize, kSize);
  EXPECT_EQ(RenderDevice::screen()->width(), kSize);
}

// Meshes, textures and shaders keep their CPU side and upload again into
// the new context; nothing of the old context is touched.
TEST_F(DeviceTest, ContentDrawsAgainAfterTheDeviceIsReopened) {
  Use(PlainSettings());
  Camera* camera = AddCamera();
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = Color::black();
  auto material = std::make_shared<Material>(TestShader("Textured.shader"));
  material->SetTexture("_MainTex", Texture2D::Solid(2, 2, 0.0f, 1.0f, 0.0f, 1.0f));
  AddObject("Quad", MeshShapes::Quad(3.0f), material, {});
  EXPECT_EQ(PixelAt(DrawScreen(), 32, 32), (Color{0, 1, 0, 1}));
  const uint64_t generation = RenderDevice::generation();
  RenderDevice::Close();
  EXPECT_EQ(RenderDevice::screen(), nullptr);
  Step();  // a frame without a device draws nothing and fails nothing
  ASSERT_TRUE(RenderDevice::Open());
  EXPECT_EQ(RenderDevice::generation(), generation + 1);
  EXPECT_EQ(PixelAt(DrawScreen(), 32, 32), (Color{0, 1, 0, 1}));
}

// A square as tall as half the view, seen through both projections: it
// covers the middle half of the screen's height, and the aspect keeps it
// square.
TEST_F(DeviceTest, CamerasProjectPerspectiveAndOrthographic) {
  for (bool orthographic : {false, true}) {
    SCOPED_TRACE(orthographic);
    Engine::Reset();
    Use(PlainSettings());
    Camera* camera = AddCamera();
    camera->orthographic = orthographic;
    camera->fieldOfView = 90.0f;       // half height 5 at the square's distance of 5
    camera->orthographicSize = 5.0f;   // half height 5
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color::black();
    AddObject("Square", MeshShapes::Quad(5.0f), MaterialOf("Emissive.shader", Color::white()), {});
    PixelImage image = DrawScreen();
    for (auto [x, y, inside] : std::vector<std::tuple<int, int, bool>>{
             {32, 32, true}, {17, 17, true}, {46, 46, true}, {32, 14, false}, {32, 49, false}, {14, 32, false}, {49, 32, false}}) {
      EXPECT_EQ(PixelAt(image, x, y).r, inside ? 1.0f : 0.0f) << x << ", " << y;
    }
  }
}

// Scenes and templates set cameras, lights and renderers by their fields.
TEST_F(DeviceTest, RenderComponentsReadTheirFieldsFromTemplates) {
  SceneObject* root = Spawn(ParseTemplate(R"(object "Rig" {
  component Camera { orthographic: true, depth: 2, clearFlags: 2, rect: [0.5, 0, 0.5, 1], cullingMask: 5 }
  component Light { type: 2, range: 4.5, shadows: 2, renderingLayerMask: 3 }
  component MeshRenderer { renderingLayerMask: 6 }
}
)", "rig.tmpl"));
  auto* camera = root->Find<Camera>();
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE(camera->orthographic);
  EXPECT_EQ(camera->depth, 2.0f);
  EXPECT_EQ(camera->clearFlags, CameraClearFlags::SolidColor);
  EXPECT_EQ(camera->rect, (Rect{0.5f, 0.0f, 0.5f, 1.0f}));
  EXPECT_EQ(camera->cullingMask, 5);
  auto* light = root->Find<Light>();
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->type, LightType::Point);
  EXPECT_EQ(light->range, 4.5f);
  EXPECT_EQ(light->shadows, LightShadows::Soft);
  EXPECT_EQ(light->renderingLayerMask, 3);
  EXPECT_EQ(root->Find<MeshRenderer>()->renderingLayerMask, 6u);
}

}  // namespace
}  // namespace brio::test
