// Shader files, their compilation per keyword set, and where their
// properties come from: the material, the globals, the GLSL initialisers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <brio/engine/content/texture.h>
#include <brio/engine/render/mesh_shapes.h>
#include <brio/engine/render/shader_globals.h>
#include <brio/engine/render/shader_source.h>
#include <brio/engine/render/texture_2d.h>
#include "render/render_test.h"
#include "support/error_message.h"
#include <brio/testing/log_capture.h>

namespace brio::test {
namespace {

using namespace brio::engine;

// The tests work at two levels. ShaderSourceTest feeds text to the parser and compares the error
// or the parsed fields, with no drawing. ShaderDrawTest puts a quad in front of a camera, steps a
// frame and reads pixels, so keywords, property values, compile failures and textures are judged
// by the colour they give. Keywords and values set in ShaderGlobals are shared beyond one
// material, so the tests that set them take them off again.
struct BadShader {
  const char* text;
  const char* message;
};

TEST(ShaderSourceTest, MalformedFilesAreRefusedWithTheirPlace) {
  const std::vector<BadShader> cases = {
      {"", "t.shader:0: expected shader \"Name\""},
      {"shader Name\n", "t.shader:1: expected a quoted name, found Name"},
      {"shader \"A\"\n", "t.shader:1: a shader needs at least one pass"},
      {"shader \"A\"\nqueue soon\n", "t.shader:2: expected a whole number, found soon"},
      {"shader \"A\"\nfancy on\n", "t.shader:2: unknown shader setting fancy"},
      {"shader \"A\"\npass \"P\" {\n}\n", "t.shader:3: pass without GLSL code"},
      {"shader \"A\"\npass \"P\" {\n  GLSL\nvoid main() {}\n", "t.shader:4: GLSL block without ENDGLSL"},
      {"shader \"A\"\npass \"P\" {\n  blend one sometimes\n", "t.shader:3: unknown blend factor sometimes"},
      {"shader \"A\"\npass \"P\" {\n  depth_test maybe\n", "t.shader:3: unknown depth test maybe"},
      {"shader \"A\"\npass \"P\" {\n  depth_write yes\n", "t.shader:3: expected on or off, found yes"},
      {"shader \"A\"\npass \"P\" {\n  cull sideways\n", "t.shader:3: unknown cull mode sideways"},
      {"shader \"A\"\npass \"P\" {\n  GLSL\nENDGLSL\n", "t.shader:4: pass without closing }"},
  };
  for (const BadShader& c : cases) {
    SCOPED_TRACE(c.text);
    // The whole message is compared, so its wording, the file name and the line number are all
    // fixed by the table.
    EXPECT_EQ(ErrorMessage([&] { ShaderSource::Parse(c.text, "t.shader"); }), c.message);
  }
}

// Covers both uses of a GLSL block: before the passes it becomes the common code, inside a pass it
// is that pass's own code. The trailing comment on the first line must not end up in the name.
TEST(ShaderSourceTest, ReadsPassesStateAndKeywords) {
  ShaderSource source = ShaderSource::Parse(R"(shader "Brio/Test"  // comment
queue 3000
keywords _A _B
GLSL
common
ENDGLSL
pass "First" {
  blend [_Src] one_minus_src_alpha
  depth_write off
  depth_test always
  cull front
  GLSL
code
  ENDGLSL
}
pass {
  GLSL
more
  ENDGLSL
}
)", "t.shader");
  EXPECT_EQ(source.name, "Brio/Test");
  EXPECT_EQ(source.renderQueue, 3000);
  EXPECT_EQ(source.keywords, (std::vector<std::string>{"_A", "_B"}));
  EXPECT_EQ(source.common, "common\n");
  ASSERT_EQ(source.passes.size(), 2u);
  const ShaderPassSource& first = source.passes[0];
  EXPECT_EQ(first.name, "First");
  // A factor in brackets names a material property; the parser keeps its id next to a fallback
  // factor.
  EXPECT_EQ(first.state.srcBlend.propertyId, ShaderProperty::ToId("_Src"));
  EXPECT_EQ(first.state.srcBlend.factor, BlendFactor::One) << "used while the property is unset";
  EXPECT_EQ(first.state.dstBlend.factor, BlendFactor::OneMinusSrcAlpha);
  EXPECT_FALSE(first.state.depthWrite);
  EXPECT_EQ(first.state.depthTest, CompareFunction::Always);
  EXPECT_EQ(first.state.cull, CullMode::Front);
  EXPECT_EQ(first.glsl, "code\n");
  // The line where the code itself begins. Counting from the shader line as 1, the pass opens on
  // 7, its GLSL marker is on 12 and the code follows on 13.
  EXPECT_EQ(first.line, 13);
  EXPECT_EQ(source.passes[1].name, "");
}

// Uses a solid black background instead of the sky, so colour in the middle of the screen comes
// from the quad under test.
class ShaderDrawTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    Use(PlainSettings());
    Camera* camera = AddCamera();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color::black();
  }
  // Draws a new frame on each call, so a change made to the material or the globals since the last
  // call shows in the result. On the 64-pixel screen, (32, 32) falls on a quad placed at the
  // origin.
  static Color Centre() { return PixelAt(DrawScreen(), 32, 32); }
};

// The base colour is blue and the variant yellow, so the red and blue channels tell which of the
// two was drawn. The keyword is switched on the same material between frames, which shows that the
// variant is chosen anew when drawing.
TEST_F(ShaderDrawTest, KeywordsOfMaterialOrGlobalsSelectTheVariant) {
  auto material = MaterialOf("Emissive.shader");  // white, no keywords declared
  auto lit = std::make_shared<Material>(TestShader("Lit.shader"));
  lit->SetColor("_BaseColor", Color::blue());
  AddObject("Quad", MeshShapes::Quad(3.0f), lit, {});
  Color plain = Centre();
  EXPECT_LT(plain.r, 0.1f);
  lit->EnableKeyword("_TINT");  // the variant paints yellow
  Color tinted = Centre();
  EXPECT_GT(tinted.r, 0.5f);
  EXPECT_LT(tinted.b, 0.1f);
  lit->DisableKeyword("_TINT");
  EXPECT_LT(Centre().r, 0.1f);
  ShaderGlobals::EnableKeyword("_TINT");
  EXPECT_GT(Centre().r, 0.5f) << "a global keyword selects the variant too";
  // The keyword would otherwise go on selecting the variant for later draws that use this shader.
  ShaderGlobals::DisableKeyword("_TINT");
  (void)material;
}

TEST_F(ShaderDrawTest, PropertiesComeFromMaterialThenGlobalsThenInitialisers) {
  auto material = std::make_shared<Material>(TestShader("Emissive.shader"));
  material->SetColor("_BaseColor", Color::white());
  AddObject("Quad", MeshShapes::Quad(3.0f), material, {});
  EXPECT_NEAR(Centre().r, 1.0f, 0.01f) << "_Intensity from its initialiser (1)";
  ShaderGlobals::properties().SetFloat(ShaderProperty::ToId("_Intensity"), 0.5f);
  // The value 0.5 is linear and the screen stores sRGB: 1.055 * 0.5^(1/2.4) - 0.055 = 0.7354.
  EXPECT_NEAR(Centre().r, 0.7354f, 0.01f) << "the global 0.5, stored as sRGB";
  // Zero is a set value, not a missing one, so it hides the global 0.5.
  material->SetFloat("_Intensity", 0.0f);
  EXPECT_NEAR(Centre().r, 0.0f, 0.01f) << "the material's value wins";
  // Both values have to go before the initialiser shows again; with the global left in place the
  // result would still be 0.7354.
  material->properties().Remove(ShaderProperty::ToId("_Intensity"));
  ShaderGlobals::properties().Remove(ShaderProperty::ToId("_Intensity"));
  EXPECT_NEAR(Centre().r, 1.0f, 0.01f) << "back to the initialiser";
}

TEST_F(ShaderDrawTest, APassThatDoesNotCompileDrawsInTheErrorColourAndIsReportedOnce) {
  auto broken = Shader::Create("Tests/Broken.shader", R"(shader "Test/Broken"
pass "UniversalForward" {
  GLSL
void main() { this is not GLSL; }
  ENDGLSL
}
)");
  AddObject("Quad", MeshShapes::Quad(3.0f), std::make_shared<Material>(broken), {});
  // Starts before the first draw, so that the compile report is caught when drawing brings it up.
  LogCapture log;
  Color first = Centre();
  Color second = Centre();
  // Two frames were drawn with the broken pass, yet there is one report: the failure is remembered
  // rather than logged per frame.
  EXPECT_EQ(log.CountContaining("Shader Test/Broken, pass 0 (\"UniversalForward\")"), 1u);
  for (Color c : {first, second}) {
    EXPECT_NEAR(c.r, 1.0f, 0.01f);
    EXPECT_NEAR(c.g, 0.0f, 0.01f);
    EXPECT_NEAR(c.b, 1.0f, 0.01f);
  }
}

// An image decoded from its file keeps its top row on top, and its colours
// (sRGB-encoded) come back as they were stored.
TEST_F(ShaderDrawTest, TexturesDecodeFromTheirFilesTheRightWayUp) {
  // Four different corners, so an image that is flipped or mirrored puts a wrong colour in at
  // least one place.
  PixelImage image{2, 2, {255, 0, 0, 255, 0, 255, 0, 255,  // top row: red, green
                     0, 0, 255, 255, 255, 255, 255, 255}};  // bottom row: blue, white
  const std::string file = (std::filesystem::temp_directory_path() / "brio-texture-test.png").string();
  ASSERT_TRUE(FrameCapture::WritePng(image, file));
  std::ifstream in(file, std::ios::binary);
  // The extra parentheses around the first argument keep this from being read as a function
  // declaration.
  std::vector<uint8_t> encoded((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(file);
  // Point filtering without mipmaps keeps the four texels from blending, which the exact
  // comparisons below need.
  auto texture = Texture2D::Decode(Texture("Tests/Checker.png", encoded), {.mipmaps = false, .filter = TextureFilter::Point});
  auto material = std::make_shared<Material>(TestShader("Textured.shader"));
  material->SetTexture("_MainTex", texture);
  AddObject("Quad", MeshShapes::Quad(8.0f), material, {});  // fills the view
  PixelImage screen = DrawScreen();
  // Pixels 8 and 56 lie on either side of the middle at 32, one in each texel. Exact equality
  // works because 0 and 1 are unchanged by the sRGB conversion.
  EXPECT_EQ(PixelAt(screen, 8, 8), (Color{1, 0, 0, 1}));
  EXPECT_EQ(PixelAt(screen, 56, 8), (Color{0, 1, 0, 1}));
  EXPECT_EQ(PixelAt(screen, 8, 56), (Color{0, 0, 1, 1}));
  EXPECT_EQ(PixelAt(screen, 56, 56), (Color{1, 1, 1, 1}));
  // A sound PNG header and no pixel data.
  std::vector<uint8_t> truncated(encoded.begin(), encoded.begin() + 33);
  // The 33 bytes kept are the 8-byte PNG signature and the 25-byte header chunk. The error must
  // begin with the texture's own name.
  EXPECT_THAT(ErrorMessage([&] { Texture2D::Decode(Texture("Bad.png", truncated)); }),
              testing::StartsWith("Bad.png: cannot decode the image"));
}

}  // namespace
}  // namespace brio::test
