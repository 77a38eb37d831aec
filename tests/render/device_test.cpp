// The device itself: what it reports, and that what was made for one
// context draws again after the device is closed and opened anew.
#include <gtest/gtest.h>

#include <brio/engine/render/mesh_shapes.h>
#include <brio/engine/render/render_device.h>
#include <brio/engine/render/render_texture.h>
#include <brio/engine/render/texture_2d.h>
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

TEST_F(DeviceTest, OpeningAgainResizesTheScreen) {
  ASSERT_TRUE(RenderDevice::Open({32, 16}));
  EXPECT_EQ(RenderDevice::screen()->width(), 32);
  EXPECT_EQ(RenderDevice::screen()->height(), 16);
  RenderDevice::SetScreenSize(kSize, kSize);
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
  ASSERT_TRUE(RenderDevice::Open({kSize, kSize}));
  EXPECT_EQ(RenderDevice::generation(), generation + 1);
  EXPECT_EQ(PixelAt(DrawScreen(), 32, 32), (Color{0, 1, 0, 1}));
}

}  // namespace
}  // namespace brio::test
