// What the camera, geometry, copy and final-blit passes leave on the
// screen, read at chosen pixels.
#include <gtest/gtest.h>

#include <brio/engine/render/mesh_shapes.h>
#include <brio/engine/render/render_device.h>
#include <brio/engine/render/render_settings.h>
#include <brio/render/pipeline/brio_additional_camera_data.h>
#include <brio/render/pipeline/render_utils.h>
#include "render/render_test.h"

namespace brio::test {
namespace {

using namespace brio::engine;
using rendering::rp::BrioAdditionalCameraData;

class PassesTest : public RenderTest {
 protected:
  // A first camera that paints the whole screen red.
  static void PaintScreenRed() {
    Camera* under = AddCamera("Under");
    under->depth = -1.0f;
    under->clearFlags = CameraClearFlags::SolidColor;
    under->backgroundColor = Color::red();
  }
  static void ExpectColor(const PixelImage& image, int32_t x, int32_t y, Color expected, float tolerance = 0.02f) {
    Color actual = PixelAt(image, x, y);
    EXPECT_NEAR(actual.r, expected.r, tolerance) << "at " << x << ", " << y;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << "at " << x << ", " << y;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << "at " << x << ", " << y;
  }
};

struct ClearCase {
  const char* label;
  bool toBuffer;
  CameraClearFlags flags;
  bool keepsRed;  // what was on the screen before shows through
};

// Direct drawing honours the clear flags; intermediate targets are always
// cleared to the background colour, which the final blit writes (or, for
// depth-only cameras, blends by its alpha) over the screen.
TEST_F(PassesTest, ClearFlagsPerTargetKind) {
  const std::vector<ClearCase> cases = {
      {"direct, solid colour", false, CameraClearFlags::SolidColor, false},
      {"direct, depth only", false, CameraClearFlags::Depth, true},
      {"direct, nothing", false, CameraClearFlags::Nothing, true},
      {"buffer, depth only", true, CameraClearFlags::Depth, false},
      {"buffer, nothing", true, CameraClearFlags::Nothing, false},
  };
  for (const ClearCase& c : cases) {
    SCOPED_TRACE(c.label);
    Engine::Reset();
    auto settings = PlainSettings();
    settings->opaqueTexture = c.toBuffer;
    Use(settings);
    PaintScreenRed();
    Camera* camera = AddCamera();
    camera->clearFlags = c.flags;
    camera->backgroundColor = Color::blue();
    ExpectColor(DrawScreen(), 5, 5, c.keepsRed ? Color::red() : Color::blue());
  }
}

TEST_F(PassesTest, APartialViewportKeepsTheRestOfTheTarget) {
  auto settings = PlainSettings();
  settings->qualitySettings.allowHDR = true;
  Use(settings);
  PaintScreenRed();
  Camera* camera = AddCamera();
  camera->rect = {0.0f, 0.0f, 0.5f, 1.0f};
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = Color::green();
  PixelImage image = DrawScreen();
  ExpectColor(image, 10, 32, Color::green());
  ExpectColor(image, 54, 32, Color::red());
}

// Queue 2500 is the opaque pass's (it is in the opaque copy), 2501 the
// transparent pass's (drawn after the copy, so absent from it).
TEST_F(PassesTest, Queue2500IsOpaqueAnd2501Transparent) {
  auto settings = PlainSettings();
  settings->opaqueTexture = true;
  Use(settings);
  Camera* camera = AddCamera();
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = Color::black();
  auto last = MaterialOf("Emissive.shader", Color::white());
  last->set_renderQueue(2500);
  auto first = MaterialOf("Emissive.shader", Color::white());
  first->set_renderQueue(2501);
  AddObject("Opaque", MeshShapes::Quad(), last, {-1.0f, 1.0f, 0.0f});
  AddObject("Transparent", MeshShapes::Quad(), first, {-1.0f, -1.0f, 0.0f});
  // Shows the opaque copy inverted over the left half.
  AddObject("Viewer", MeshShapes::Quad(), std::make_shared<Material>(TestShader("ReadCopies.shader")), {0, 0, -3}, {},
            {4, 4, 1});
  PixelImage image = DrawScreen();
  {
    SCOPED_TRACE("the white queue-2500 square is in the copy");
    ExpectColor(image, 20, 20, Color::black());
  }
  SCOPED_TRACE("the queue-2501 square is not");
  ExpectColor(image, 20, 44, Color::white());
}

// Geometry of rendering layers that miss the camera's mask is left out by
// the geometry passes; the unsupported-shader pass ignores the mask.
TEST_F(PassesTest, RenderingLayersSelectWhatTheGeometryPassesDraw) {
  Use(PlainSettings());
  Camera* camera = AddCamera();
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = Color::black();
  camera->sceneObject().Attach<BrioAdditionalCameraData>()->renderingLayerMask = 1;
  AddObject("Seen", MeshShapes::Quad(), MaterialOf("Emissive.shader", Color::white()), {-1.0f, 0.0f, 0.0f});
  AddObject("Unseen", MeshShapes::Quad(), MaterialOf("Emissive.shader", Color::white()), {1.0f, 0.0f, 0.0f})
      ->renderingLayerMask = 2;
  AddObject("Legacy", MeshShapes::Quad(), std::make_shared<Material>(TestShader("Legacy.shader")), {0.0f, 1.5f, 0.0f})
      ->renderingLayerMask = 2;
  PixelImage image = DrawScreen();
  ExpectColor(image, 20, 32, Color::white());
  ExpectColor(image, 44, 32, Color::black());
  SCOPED_TRACE("the legacy object in the error colour");
  ExpectColor(image, 32, 12, {1.0f, 0.0f, 1.0f, 1.0f});
}

// Drawn copies fill the whole intermediate target, also for a camera whose
// viewport is not at the origin of its own target.
TEST_F(PassesTest, DrawnCopiesFillTheBufferOfAnOffsetCamera) {
  RenderDevice::set_textureCopyAllowed(false);
  auto settings = PlainSettings();
  settings->opaqueTexture = true;
  Use(settings);
  Camera* camera = AddCamera();
  camera->rect = {0.5f, 0.0f, 0.5f, 1.0f};
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = Color::black();
  AddObject("White", MeshShapes::Quad(), MaterialOf("Emissive.shader", Color::white()), {0.0f, 0.0f, 0.0f});
  AddObject("Viewer", MeshShapes::Quad(), std::make_shared<Material>(TestShader("ReadCopies.shader")), {0, 0, -3}, {},
            {4, 4, 1});
  PixelImage image = DrawScreen();
  RenderDevice::set_textureCopyAllowed(true);
  // The camera's left quarter of the screen shows its copy inverted: the
  // white square's edge black, the background white.
  ExpectColor(image, 32 + 14, 32, Color::black());
  ExpectColor(image, 32 + 2, 4, Color::white());
}

// Without the colour copy, shaders that sample _CameraOpaqueTexture read
// the renderer's grey "Missing" texture.
TEST_F(PassesTest, OpaqueTextureReadsMissingGreyWhileTheCopyIsOff) {
  Use(PlainSettings());
  AddCamera();
  AddObject("Viewer", MeshShapes::Quad(), std::make_shared<Material>(TestShader("ReadCopies.shader")), {0, 0, -3}, {},
            {4, 4, 1});
  // 1 - 0.5 = 0.5 linear, stored sRGB-encoded.
  const float grey = 0.7354f;
  ExpectColor(DrawScreen(), 10, 32, {grey, grey, grey, 1.0f});
}

TEST_F(PassesTest, SolidBackgroundIsPickedInSrgb) {
  auto settings = PlainSettings();
  settings->qualitySettings.allowHDR = true;  // the clear goes through the linear buffer
  Use(settings);
  Camera* camera = AddCamera();
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = {0.5f, 0.25f, 0.75f, 1.0f};
  ExpectColor(DrawScreen(), 32, 32, camera->backgroundColor);
  EXPECT_NEAR(rendering::rp::RenderUtils::GammaToLinear({0.5f, 0.0f, 1.0f, 0.3f}).r, 0.214f, 0.001f);
}

}  // namespace
}  // namespace brio::test
