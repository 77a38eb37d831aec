// Golden images of the pipeline on the software rasteriser: each case draws
// the demo scene (or a variant) at 64 x 64 and compares the screen with its
// stored image.
#include "render/render_test.h"

#include <brio/engine/render/mesh_shapes.h>
#include <brio/engine/render/render_device.h>
#include <brio/engine/render/render_settings.h>

namespace brio::test {
namespace {

using namespace brio::engine;
using rendering::rp::BrioRenderPipelineAsset;

class GoldenTest : public RenderTest {};

TEST_F(GoldenTest, OpaqueTransparentSkyAndLegacyObjectDrawnDirectly) {
  Use(PlainSettings());
  AddCamera();
  BuildScene();
  ExpectGolden(DrawScreen(), "scene");
}

// Any render scale sends the camera through intermediate targets of the
// camera's own pixel size, so the image is the directly drawn one.
TEST_F(GoldenTest, RenderScaleDrawsThroughBuffersAtThePixelSize) {
  for (float scale : {0.5f, 1.5f}) {
    SCOPED_TRACE(scale);
    Engine::Reset();
    auto settings = PlainSettings();
    settings->qualitySettings.renderScale = scale;
    Use(settings);
    AddCamera();
    BuildScene();
    ExpectGolden(DrawScreen(), "scene");
  }
}

// 8x asks for more samples than the software rasteriser has (4): targets
// take the most the device offers.
TEST_F(GoldenTest, Msaa4xSmoothsEdges) {
  ASSERT_EQ(RenderDevice::capabilities().maxSamples, 4);
  for (auto msaa : {BrioRenderPipelineAsset::MSAA::_4x, BrioRenderPipelineAsset::MSAA::_8x}) {
    SCOPED_TRACE(static_cast<int>(msaa));
    Engine::Reset();
    auto settings = PlainSettings();
    settings->qualitySettings.antiAliasing = msaa;
    Use(settings);
    AddCamera();
    BuildScene();
    ExpectGolden(DrawScreen(), "scene_msaa4x");
  }
}

// A square lit at 4 x white, then multiplied by 0.25 by a transparent square
// over its right half: HDR keeps the 4 and ends at white; without HDR the
// target stores 1 and the product is dark grey.
TEST_F(GoldenTest, HdrKeepsValuesAboveOneUntilTheFinalBlit) {
  for (bool hdr : {true, false}) {
    SCOPED_TRACE(hdr);
    Engine::Reset();
    auto settings = PlainSettings();
    settings->qualitySettings.allowHDR = hdr;
    settings->opaqueTexture = true;  // render to buffer in both cases
    Use(settings);
    Camera* camera = AddCamera();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0.2f, 0.2f, 0.25f, 1.0f};
    auto bright = MaterialOf("Emissive.shader", Color::white());
    bright->SetFloat("_Intensity", 4.0f);
    AddObject("Bright", MeshShapes::Quad(), bright, {0.0f, 0.0f, 0.0f}, {}, {3.0f, 3.0f, 1.0f});
    AddObject("Filter", MeshShapes::Quad(), MaterialOf("Multiply.shader", {0.25f, 0.25f, 0.25f, 1.0f}),
              {1.0f, 0.0f, -1.0f}, {}, {2.0f, 4.0f, 1.0f});
    PixelImage image = DrawScreen();
    ExpectGolden(image, hdr ? "hdr_on" : "hdr_off");
    // Right half of the bright square, under the filter.
    EXPECT_NEAR(PixelAt(image, 40, 32).r, hdr ? 1.0f : 0.54f, 0.03f);
  }
}

// The main camera fills the screen with the scene; a second camera with a
// solid background draws the same scene from the side into the right half.
TEST_F(GoldenTest, TwoCamerasStackedWithViewportRectangles) {
  for (bool hdr : {false, true}) {
    SCOPED_TRACE(hdr);
    Engine::Reset();
    auto settings = PlainSettings();
    settings->qualitySettings.allowHDR = hdr;
    Use(settings);
    AddCamera("Main");
    Camera* side = AddCamera("Side");
    side->depth = 1.0f;
    side->rect = {0.5f, 0.0f, 0.5f, 1.0f};
    side->clearFlags = CameraClearFlags::SolidColor;
    side->backgroundColor = {0.25f, 0.25f, 0.3f, 1.0f};
    side->transform().set_position({-5.0f, 0.0f, 0.0f});
    side->transform().set_eulerDegrees({0.0f, 90.0f, 0.0f});
    BuildScene();
    ExpectGolden(DrawScreen(), "stacked");
  }
}

// The opaque image and the depth are copied after the opaque geometry; a
// transparent square over the whole view shows the colour copy inverted
// (left half) and the depth copy as grey (right half), through texture
// copies and through copy-shader draws alike.
TEST_F(GoldenTest, DepthAndColourCopiesAreSampledByALaterShader) {
  for (bool textureCopy : {true, false}) {
    SCOPED_TRACE(textureCopy);
    Engine::Reset();
    RenderDevice::set_textureCopyAllowed(textureCopy);
    auto settings = PlainSettings();
    settings->opaqueTexture = true;
    settings->depthTexture = true;
    Use(settings);
    AddCamera();
    BuildScene();
    AddObject("Viewer", MeshShapes::Quad(), std::make_shared<Material>(TestShader("ReadCopies.shader")),
              {0.0f, 0.0f, -3.0f}, {}, {4.0f, 4.0f, 1.0f});
    ExpectGolden(DrawScreen(), "copies");
  }
  RenderDevice::set_textureCopyAllowed(true);
}

}  // namespace
}  // namespace brio::test
