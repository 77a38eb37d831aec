/*
 * Implements the fixture that the render tests share, from opening the device to comparing an
 * image. A test chooses pipeline settings, adds a camera and objects, then draws one frame and
 * reads the screen back as bytes, to check single pixels or a stored PNG. The device and the
 * parsed shaders are shared by the whole program, while settings, materials and objects are made
 * anew on each call.
 */
#include "render/render_test.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <brio/engine/render/mesh_shapes.h>
#include <brio/engine/render/render_device.h>
#include <brio/engine/screen.h>
#include <brio/engine/render/render_pipeline.h>
#include <brio/engine/render/render_settings.h>

namespace brio::test {
namespace {

using namespace brio::engine;

const std::string kSource = BRIO_SOURCE_DIR;

// Throws on a file that cannot be opened, so a misspelt shader name ends the test with its path.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error("cannot read " + path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Shaders are parsed once per program; their compiled programs are kept.
std::shared_ptr<Shader> Cached(const std::string& path, const std::string& assetPath) {
  // Keyed by the file's path, so assetPath counts only on the first call. If reading or parsing
  // throws, the entry stays null and the next call tries again.
  static std::map<std::string, std::shared_ptr<Shader>> shaders;
  auto& shader = shaders[path];
  if (!shader) shader = Shader::Create(assetPath, ReadFile(path));
  return shader;
}

// The device stays open for the whole program and closes at its end.
class DeviceEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { RenderDevice::Close(); }
};
// GoogleTest takes ownership of the environment. Registering it in a static initialiser gets it in
// place before the tests run.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new DeviceEnvironment);

}  // namespace

void RenderTest::SetUp() {
  // The goldens are the software rasteriser's: use it even where a GPU is.
  // Small targets draw as fast on the test's own thread, and without the
  // driver's worker threads and shader cache writer the program ends as
  // quietly as it began (no threads left for the leak checker to trip on).
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  // The final 0 keeps a value that is already set in the environment. The variables must be set
  // before the device is opened.
  setenv("GALLIUM_DRIVER", "llvmpipe", 0);
  setenv("LP_NUM_THREADS", "0", 0);
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  // Set for every test, since one may have changed the size.
  Screen::set_size(kSize, kSize);
  // Runs before each test, so Open must also succeed while the device is still open. A failure
  // here keeps the test body from running.
  ASSERT_TRUE(RenderDevice::Open()) << "no OpenGL 4.5 device through EGL";
}

std::shared_ptr<Shader> RenderTest::TestShader(const std::string& file) {
  return Cached(kSource + "/tests/render/shaders/" + file, "Tests/" + file);
}

std::shared_ptr<Shader> RenderTest::CopyShader() {
  return Cached(kSource + "/examples/content/Assets/Content/Render/BrioCopy.shader",
                "Assets/Content/Render/BrioCopy.shader");
}

// The shader is shared but the material is new, so a test can change one object's colour or queue
// without touching another's.
std::shared_ptr<Material> RenderTest::MaterialOf(const std::string& shaderFile, Color color) {
  auto material = std::make_shared<Material>(TestShader(shaderFile));
  material->SetColor("_BaseColor", color);
  return material;
}

std::shared_ptr<rendering::rp::BrioRenderPipelineAsset> RenderTest::PlainSettings() {
  auto settings = std::make_shared<rendering::rp::BrioRenderPipelineAsset>();
  settings->set_copyShader(CopyShader());
  // A new asset has HDR on, which draws through a buffer; plain settings draw straight to the
  // screen.
  settings->qualitySettings.allowHDR = false;
  return settings;
}

void RenderTest::Use(std::shared_ptr<rendering::rp::BrioRenderPipelineAsset> settings) {
  GraphicsSettings::set_renderPipelineAsset(std::move(settings));
}

Camera* RenderTest::AddCamera(const std::string& name) {
  SceneObject* object = SceneObject::Create(name);
  // Unrotated, the camera looks along +z from -5, so its clip planes take in z from -4.5 to 15.
  object->transform().set_position({0.0f, 0.0f, -5.0f});
  auto* camera = object->Attach<Camera>();
  camera->nearClipPlane = 0.5f;
  camera->farClipPlane = 20.0f;
  return camera;
}

MeshRenderer* RenderTest::AddObject(const std::string& name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                                    Vector3 position, Vector3 eulerDegrees, Vector3 scale) {
  SceneObject* object = SceneObject::Create(name);
  object->transform().set_position(position);
  object->transform().set_eulerDegrees(eulerDegrees);
  object->transform().set_localScale(scale);
  auto* renderer = object->Attach<MeshRenderer>();
  renderer->mesh = std::move(mesh);
  renderer->materials = {std::move(material)};
  return renderer;
}

void RenderTest::BuildScene() {
  auto cube = MeshShapes::Cube();
  AddObject("Red", cube, MaterialOf("Lit.shader", {0.9f, 0.15f, 0.1f, 1.0f}), {-0.2f, -0.3f, 0.0f}, {20, 35, 0}, {1.6f, 1.6f, 1.6f});
  AddObject("Green", cube, MaterialOf("Lit.shader", {0.2f, 0.8f, 0.2f, 1.0f}), {1.6f, 0.9f, 2.5f}, {0, 20, 0}, {1.5f, 1.5f, 1.5f});
  // The half-transparent pane stands at z = -1.5, between the camera and the red cube, so the
  // image shows blending over opaque geometry.
  AddObject("Glass", MeshShapes::Quad(), MaterialOf("Transparent.shader", {0.1f, 0.3f, 1.0f, 0.5f}), {0.4f, -0.9f, -1.5f},
            {}, {1.6f, 1.0f, 1.0f});
  AddObject("Legacy", cube, std::make_shared<Material>(TestShader("Legacy.shader")), {-1.9f, 1.1f, 0.5f}, {0, 45, 0},
            {0.8f, 0.8f, 0.8f});
  RenderSettings::set_skybox(std::make_shared<Material>(TestShader("Sky.shader")));
}

PixelImage RenderTest::DrawScreen() {
  // Step runs the frame that draws the screen; reading first would return the previous frame.
  Step();
  std::optional<PixelImage> image = FrameCapture::Read(*RenderDevice::screen());
  if (!image) throw Error("the screen could not be read");
  return *image;
}

// Rows count down from the top. Bytes map to 0..1, so 51 becomes 0.2.
Color RenderTest::PixelAt(const PixelImage& image, int32_t x, int32_t y) {
  const uint8_t* p = image.pixel(x, y);
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Passes when no channel of any pixel, alpha included, is off by more than the tolerance. With
// BRIO_UPDATE_GOLDENS set to exactly 1 it stores the image and compares nothing.
void RenderTest::ExpectGolden(const PixelImage& image, const std::string& name, int tolerance) {
  const std::string golden = kSource + "/tests/render/golden/" + name + ".png";
  if (const char* update = std::getenv("BRIO_UPDATE_GOLDENS"); update != nullptr && std::string(update) == "1") {
    ASSERT_TRUE(FrameCapture::WritePng(image, golden));
    return;
  }
  std::optional<PixelImage> expected = FrameCapture::ReadPng(golden);
  ASSERT_TRUE(expected) << "no golden " << golden << " (BRIO_UPDATE_GOLDENS=1 writes it)";
  // Both sizes must match, because the loop uses one index for both images.
  ASSERT_EQ(expected->width, image.width);
  ASSERT_EQ(expected->height, image.height);
  PixelImage difference = image;
  int64_t bad = 0;
  int worst = 0;
  for (size_t i = 0; i < image.rgba.size(); i += 4) {
    int pixelWorst = 0;
    // The bytes are promoted to int before subtracting, so 10 - 14 gives -4 and counts as 4.
    for (size_t c = 0; c < 4; ++c) pixelWorst = std::max(pixelWorst, std::abs(image.rgba[i + c] - expected->rgba[i + c]));
    worst = std::max(worst, pixelWorst);
    const bool off = pixelWorst > tolerance;
    bad += off ? 1 : 0;
    // Pixels that are off turn pure red; the rest are dimmed to a quarter, 200 to 50, to keep the
    // scene recognisable.
    for (size_t c = 0; c < 3; ++c) difference.rgba[i + c] = off ? (c == 0 ? 255 : 0) : static_cast<uint8_t>(image.rgba[i + c] / 4);
    difference.rgba[i + 3] = 255;
  }
  if (bad == 0) return;
  // Written to the working directory under the golden's name, so variants sharing a golden
  // overwrite each other's files.
  const std::string out = std::filesystem::current_path().string() + "/golden-" + name;
  FrameCapture::WritePng(image, out + "-actual.png");
  FrameCapture::WritePng(difference, out + "-diff.png");
  // Not fatal, so a test looping over variants goes on to the next.
  ADD_FAILURE() << name << ": " << bad << " pixel(s) differ by more than " << tolerance << " (worst " << worst
                << "); see " << out << "-actual.png and " << out << "-diff.png";
}

}  // namespace brio::test
