// The renderer's decisions without looking at pixels: the pass list, the
// derived rendering data, the order of the three phases, the camera loop
// and its events, and the temporary targets.
#include <gtest/gtest.h>

#include <brio/engine/render/detail/gpu_state.h>
#include <brio/engine/render/light.h>
#include <brio/engine/render/mesh_shapes.h>
#include <brio/engine/render/render_context.h>
#include <brio/engine/render/render_device.h>
#include <brio/engine/render/render_pipeline.h>
#include <brio/engine/render/render_settings.h>
#include <brio/engine/render/temporary_targets.h>
#include <brio/render/pipeline/brio_additional_camera_data.h>
#include <brio/render/pipeline/brio_render_pipeline.h>
#include <brio/render/pipeline/brio_renderer.h>
#include <brio/render/pipeline/render_pass.h>
#include <brio/render/pipeline/render_pass_final_blit.h>
#include <brio/render/pipeline/render_utils.h>
#include "render/render_test.h"
#include <brio/testing/log_capture.h>

namespace brio::test {
namespace {

using namespace brio::engine;
using rendering::rp::BrioAdditionalCameraData;
using rendering::rp::BrioRenderer;
using rendering::rp::BrioRenderPipeline;
using rendering::rp::BrioRenderPipelineAsset;
using rendering::rp::RenderingData;
using MSAA = BrioRenderPipelineAsset::MSAA;

// Most tests here take one route: change a few values of PlainSettings, add a camera, make a
// BrioRenderer, call PreRender, check what it decided, then run Render and PostRender so that the
// camera is finished before the test moves on. Two tests go through the pipeline's own camera loop
// instead, stepping frames and listening to its events. The last two call the main-light choice
// and the culling directly. The table tests reset the engine after a row, so that a row does not
// build on the one before it.
class RendererTest : public RenderTest {
 protected:
  // Call it after PreRender, when the list for the camera has been decided. The names keep the
  // order of the list, so comparing them checks the running order as well as which passes are
  // present.
  std::vector<std::string> PassNames(const BrioRenderer& renderer) {
    std::vector<std::string> names;
    for (const auto* pass : renderer.passs) names.push_back(pass->name());
    return names;
  }
  RenderContext context;
};

// One row: change edits fresh plain settings before the renderer is made from them, which matters
// because the copy passes depend on the settings at that moment. passes is the full expected list,
// in order.
struct PassListCase {
  const char* label;
  std::function<void(BrioRenderPipelineAsset&)> change;
  std::vector<std::string> passes;
};

// The passes at indices 0 to 4 when the camera draws straight into its target. The expected lists
// with more passes are built from this one by position, so a change of its length or order shifts
// the indices given to With.
const std::vector<std::string> kDirect = {"RenderPassCamera", "RenderPassOpaque", "RenderPassSkybox",
                                          "RenderPassTransparent", "RenderPassUnsupport"};
// Inserts the names one after another, so an index counts in the list as already grown. With {2,
// copy} and {6, blit}, the copy makes the five names six, and 6 is then the end. An index may
// equal the current size but not exceed it. The list comes in by value, so kDirect stays as it is.
std::vector<std::string> With(std::vector<std::string> names, std::initializer_list<std::pair<size_t, const char*>> added) {
  for (auto [at, name] : added) names.insert(names.begin() + static_cast<std::ptrdiff_t>(at), name);
  return names;
}

// The final blit joins the list as soon as a setting makes the camera draw into a buffer: a copy,
// HDR, MSAA, post-processing or a scale clearly off 1. A scale of 1.005 is near enough to 1 to
// keep the direct list, while 1.02 is not.
TEST_F(RendererTest, PassListFollowsTheSettings) {
  const std::vector<PassListCase> cases = {
      {"all off: straight into the target", [](auto&) {}, kDirect},
      {"opaque texture", [](auto& a) { a.opaqueTexture = true; },
       With(kDirect, {{2, "RenderPassCopyColor"}, {6, "RenderPassFinalBlit"}})},
      {"depth texture", [](auto& a) { a.depthTexture = true; },
       With(kDirect, {{2, "RenderPassCopyDepth"}, {6, "RenderPassFinalBlit"}})},
      {"both copies", [](auto& a) { a.opaqueTexture = a.depthTexture = true; },
       With(kDirect, {{2, "RenderPassCopyColor"}, {3, "RenderPassCopyDepth"}, {7, "RenderPassFinalBlit"}})},
      {"HDR", [](auto& a) { a.qualitySettings.allowHDR = true; }, With(kDirect, {{5, "RenderPassFinalBlit"}})},
      {"MSAA", [](auto& a) { a.qualitySettings.antiAliasing = MSAA::_2x; }, With(kDirect, {{5, "RenderPassFinalBlit"}})},
      {"scale 1.005 counts as 1", [](auto& a) { a.qualitySettings.renderScale = 1.005f; }, kDirect},
      {"scale 1.02", [](auto& a) { a.qualitySettings.renderScale = 1.02f; }, With(kDirect, {{5, "RenderPassFinalBlit"}})},
      {"post-processing", [](auto& a) { a.postProcessing = true; }, With(kDirect, {{5, "RenderPassFinalBlit"}})},
  };
  for (const PassListCase& c : cases) {
    SCOPED_TRACE(c.label);
    auto settings = PlainSettings();
    c.change(*settings);
    Camera* camera = AddCamera();
    BrioRenderer renderer(*settings);
    context.BeginFrame();
    ASSERT_TRUE(renderer.PreRender(context, *camera));
    EXPECT_EQ(PassNames(renderer), c.passes);
    // The list has been checked by now; these two calls complete the camera's three phases, so
    // that the targets taken in PreRender are given back before the reset.
    renderer.Render();
    renderer.PostRender();
    Engine::Reset();
  }
}

// The copy passes are made with the renderer: turning a copy on later
// changes nothing until the pipeline is made again.
TEST_F(RendererTest, CopyPassesAreFixedWhenTheRendererIsMade) {
  auto settings = PlainSettings();
  Camera* camera = AddCamera();
  BrioRenderer renderer(*settings);
  // Set after the constructor has run, but before PreRender reads the settings for this camera.
  settings->opaqueTexture = true;
  ASSERT_TRUE(renderer.PreRender(context, *camera));
  // The late setting has half an effect: PreRender sees it and draws into a buffer, so the final
  // blit appears at index 5, but no RenderPassCopyColor stands at index 2.
  EXPECT_EQ(PassNames(renderer), With(kDirect, {{5, "RenderPassFinalBlit"}}));
  renderer.Render();
  renderer.PostRender();
}

// One row: change may edit the settings and the camera, since HDR and the viewport depend on the
// camera too. The booleans are turned into the expected texture id, format and blit pass in the
// loop, and size is the expected renderBufferSize in pixels.
struct DataCase {
  const char* label;
  std::function<void(BrioRenderPipelineAsset&, Camera&)> change;
  bool toBuffer;
  bool scaled;
  bool finalIsPostProcessed;
  bool hdr;
  Vector2Int size;
};

// HDR needs the consent of both the settings and the camera. A scale of 0.98 or 1.02 marks the
// rendering as scaled, yet the buffer stays at 64 pixels, although 64 * 1.02 is 65.28. The half
// viewport gives 64 * 0.5 = 32 by 64 pixels and still draws straight into the target.
TEST_F(RendererTest, RenderingDataIsDerivedFromSettingsAndCamera) {
  const std::vector<DataCase> cases = {
      {"plain", [](auto&, auto&) {}, false, false, false, false, {kSize, kSize}},
      {"HDR allowed by both", [](auto& a, auto&) { a.qualitySettings.allowHDR = true; }, true, false, false, true, {kSize, kSize}},
      {"HDR refused by the camera", [](auto& a, auto& c) { a.qualitySettings.allowHDR = true; c.allowHDR = false; },
       false, false, false, false, {kSize, kSize}},
      {"scale 0.98", [](auto& a, auto&) { a.qualitySettings.renderScale = 0.98f; }, true, true, false, false, {kSize, kSize}},
      {"scale 1.02 keeps the pixel size", [](auto& a, auto&) { a.qualitySettings.renderScale = 1.02f; }, true, true,
       false, false, {kSize, kSize}},
      {"scale 1.005", [](auto& a, auto&) { a.qualitySettings.renderScale = 1.005f; }, false, false, false, false, {kSize, kSize}},
      {"post-processing", [](auto& a, auto&) { a.postProcessing = true; }, true, false, true, false, {kSize, kSize}},
      {"MSAA 4x", [](auto& a, auto&) { a.qualitySettings.antiAliasing = MSAA::_4x; }, true, false, false, false, {kSize, kSize}},
      {"half viewport", [](auto&, auto& c) { c.rect = {0.5f, 0.0f, 0.5f, 1.0f}; }, false, false, false, false, {kSize / 2, kSize}},
  };
  for (const DataCase& c : cases) {
    SCOPED_TRACE(c.label);
    auto settings = PlainSettings();
    Camera* camera = AddCamera();
    // Has to come before the renderer is made and before PreRender, which derives the data from
    // both objects.
    c.change(*settings, *camera);
    BrioRenderer renderer(*settings);
    ASSERT_TRUE(renderer.PreRender(context, *camera));
    const RenderingData& data = renderer.renderingData();
    EXPECT_EQ(data.isRenderingToBuffer, c.toBuffer);
    EXPECT_EQ(data.isRenderingScaled, c.scaled);
    // Rows that draw straight into the target expect kColorAttachmentId as well, so this id does
    // not tell whether a buffer is in use; isRenderingToBuffer does.
    EXPECT_EQ(data.finalTextureId, c.finalIsPostProcessed ? RenderingData::kCameraFinalTextureId : RenderingData::kColorAttachmentId);
    EXPECT_EQ(data.coloRenderTextureFormat, c.hdr ? RenderTextureFormat::DefaultHDR : RenderTextureFormat::Default);
    // Checked in the direct rows too, where the blit is not in the pass list, so the renderer has
    // to own this pass object whether or not it is queued.
    EXPECT_EQ(renderer.renderPassFinalBlit->pass, c.hdr ? 2 : 0) << "the final blit's copy pass";
    EXPECT_EQ(data.renderBufferSize, c.size);
    EXPECT_EQ(data.renderingLayerMask, -1) << "a camera without BrioAdditionalCameraData sees every rendering layer";
    renderer.Render();
    renderer.PostRender();
    Engine::Reset();
  }
}

TEST_F(RendererTest, RenderingLayerMaskComesFromTheAdditionalCameraData) {
  auto settings = PlainSettings();
  Camera* camera = AddCamera();
  // The value 6 has bits 1 and 2 set and differs from the -1 used without this component, so a
  // match shows that the component was read.
  camera->sceneObject().Attach<BrioAdditionalCameraData>()->renderingLayerMask = 6;
  BrioRenderer renderer(*settings);
  ASSERT_TRUE(renderer.PreRender(context, *camera));
  EXPECT_EQ(renderer.renderingData().renderingLayerMask, 6);
  renderer.Render();
  renderer.PostRender();
}

// Every pass prepares before any draws, and releases after all drew: the
// targets of all passes are held after PreRender while nothing is drawn,
// drawing happens in Render, and PostRender gives every target back.
TEST_F(RendererTest, ThreePhasesRunOverTheWholeListInTurn) {
  auto settings = PlainSettings();
  settings->opaqueTexture = true;
  settings->depthTexture = true;
  Camera* camera = AddCamera();
  BuildScene();
  BrioRenderer renderer(*settings);
  // The checks below compare with this starting value, so draws made earlier in the test program
  // do not disturb them.
  const int64_t before = detail::GpuState::stats().drawCalls;
  ASSERT_TRUE(renderer.PreRender(context, *camera));
  // Two attachments, colour and depth, plus one target for each of the two copies switched on
  // above. The loop below finds them by id.
  EXPECT_EQ(TemporaryTargets::inUse(), 4);
  for (int32_t id : {RenderingData::kColorAttachmentId, RenderingData::kDepthAttachmentId,
                     RenderingData::kCameraOpaqueTextureId, RenderingData::kCameraDepthTextureId}) {
    EXPECT_NE(TemporaryTargets::Find(id), nullptr) << ShaderProperty::NameOf(id);
  }
  EXPECT_EQ(detail::GpuState::stats().drawCalls, before) << "nothing is drawn while the passes prepare";
  renderer.Render();
  EXPECT_GT(detail::GpuState::stats().drawCalls, before);
  EXPECT_EQ(TemporaryTargets::inUse(), 4) << "targets stay held while the passes draw";
  renderer.PostRender();
  EXPECT_EQ(TemporaryTargets::inUse(), 0);
}

// Copies and 4x MSAA together make the cameras hold several kinds of target. With two cameras, a
// target kept by the first would be counted at the end of the first or of the second.
TEST_F(RendererTest, EveryTemporaryTargetIsReleasedByTheEndOfEachCamera) {
  auto settings = PlainSettings();
  settings->opaqueTexture = true;
  settings->depthTexture = true;
  settings->qualitySettings.antiAliasing = MSAA::_4x;
  Use(settings);
  AddCamera("First");
  AddCamera("Second")->depth = 1.0f;
  BuildScene();
  std::vector<int32_t> heldAfter;
  // Counts the held targets at the moment a camera's post event is raised. The callback refers to
  // a local vector, so it has to be removed before the test returns.
  int64_t id = BrioRenderPipeline::onPostRender().Add([&](Camera&) { heldAfter.push_back(TemporaryTargets::inUse()); });
  LogCapture log;
  StepFrames(2);
  BrioRenderPipeline::onPostRender().Remove(id);
  // Two frames of two cameras make four entries, and all of them must be zero.
  EXPECT_EQ(heldAfter, (std::vector<int32_t>{0, 0, 0, 0}));
  EXPECT_FALSE(log.Contains("temporary render target")) << "the engine had nothing left to release";
}

// The loop: each camera is prepared, drawn and finished before the next,
// and a camera that cannot be culled is skipped with both events raised.
TEST_F(RendererTest, CameraLoopRaisesEventsAroundEveryCameraInOrder) {
  Use(PlainSettings());
  Camera* first = AddCamera("First");
  Camera* broken = AddCamera("Broken");
  // Depth sets the drawing order, so the broken camera stands between two good ones and the test
  // shows that the loop goes on after it.
  broken->depth = 1.0f;
  broken->nearClipPlane = 30.0f;  // beyond the far plane: no culling parameters
  Camera* last = AddCamera("Last");
  last->depth = 2.0f;
  std::vector<std::string> events;
  // Makes a callback that writes one line per event, such as "pre First held 0". One comparison of
  // the lines then checks the order of the events, the cameras and the number of targets held.
  auto record = [&](const char* what) {
    return [&events, what](Camera& camera) {
      events.push_back(std::string(what) + " " + camera.name() + " held " + std::to_string(TemporaryTargets::inUse()));
    };
  };
  int64_t pre = BrioRenderPipeline::onPreRender().Add(record("pre"));
  int64_t post = BrioRenderPipeline::onPostRender().Add(record("post"));
  const int64_t before = detail::GpuState::stats().drawCalls;
  Step();
  BrioRenderPipeline::onPreRender().Remove(pre);
  BrioRenderPipeline::onPostRender().Remove(post);
  EXPECT_EQ(events, (std::vector<std::string>{"pre First held 0", "post First held 0", "pre Broken held 0",
                                              "post Broken held 0", "pre Last held 0", "post Last held 0"}));
  EXPECT_EQ(detail::GpuState::stats().drawCalls, before) << "an empty scene draws no renderer";
  (void)first;
}

// One row: sun is an index into lights, and expected is an index into the list handed to
// GetMainLightIndex, or -1 when no light qualifies. The two indices agree because the lights are
// pushed in order.
struct MainLightCase {
  const char* label;
  std::vector<std::pair<LightType, float>> lights;  // visible, in order
  int sun;                                           // index of the sun, -1 for none
  bool endWithEmptyEntry;
  int32_t expected;
};

// A directional sun in the list wins whatever its intensity: with 5 and 1 and the sun at index 1,
// the answer is 1. Without one, the greatest intensity above zero wins, and an equal later light
// does not replace the earlier, so 2 and 2 give 0. A point light set as the sun is not accepted.
TEST_F(RendererTest, MainLightIsTheSunElseTheBrightestDirectionalLight) {
  const std::vector<MainLightCase> cases = {
      {"none", {}, -1, false, -1},
      {"brightest wins", {{LightType::Directional, 1.0f}, {LightType::Directional, 2.0f}}, -1, false, 1},
      {"ties keep the earlier", {{LightType::Directional, 2.0f}, {LightType::Directional, 2.0f}}, -1, false, 0},
      {"the sun beats a brighter light", {{LightType::Directional, 5.0f}, {LightType::Directional, 1.0f}}, 1, false, 1},
      {"point and spot lights never count", {{LightType::Point, 9.0f}, {LightType::Spot, 9.0f}}, 0, false, -1},
      {"zero intensity is never chosen", {{LightType::Directional, 0.0f}}, -1, false, -1},
      {"zero intensity counts for the sun", {{LightType::Directional, 0.0f}}, 0, false, 0},
      {"an empty entry stops the search", {{LightType::Directional, 1.0f}}, -1, true, 0},
  };
  for (const MainLightCase& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<VisibleLight> visible;
    for (size_t i = 0; i < c.lights.size(); ++i) {
      auto* light = SceneObject::Create("Light")->Attach<Light>();
      light->type = c.lights[i].first;
      light->intensity = c.lights[i].second;
      if (static_cast<int>(i) == c.sun) RenderSettings::set_sun(light);
      visible.push_back({light, light->type, light->finalColor(), Matrix4::identity(), light->range, light->spotAngle});
    }
    // The light after the empty entry has intensity 10 and would win as index 2 if the search went
    // on. Getting 0 shows that it ended at the gap.
    if (c.endWithEmptyEntry) {
      visible.push_back({});
      auto* later = SceneObject::Create("Later")->Attach<Light>();
      later->intensity = 10.0f;
      visible.push_back({later, LightType::Directional, later->finalColor(), Matrix4::identity(), 0, 0});
    }
    EXPECT_EQ(rendering::rp::RenderUtils::GetMainLightIndex(visible), c.expected);
    // A row names a sun only when it needs one, so it relies on the engine starting afresh here.
    Engine::Reset();
  }
}

TEST_F(RendererTest, CullingKeepsWhatIsInsideTheFrustumOnTheCameraLayers) {
  Camera* camera = AddCamera();
  // All layers except layer 3.
  camera->cullingMask = ~(1 << 3);
  BuildScene();
  // The camera stands at z = -5 and looks along +Z, so z = -8 lies 3 units behind it. The next
  // cube, at z = 30, is 35 units ahead and past the far plane. The third is in full view and can
  // be dropped by its layer alone.
  AddObject("Behind", MeshShapes::Cube(), MaterialOf("Lit.shader"), {0.0f, 0.0f, -8.0f});
  AddObject("Far", MeshShapes::Cube(), MaterialOf("Lit.shader"), {0.0f, 0.0f, 30.0f});
  AddObject("Hidden layer", MeshShapes::Cube(), MaterialOf("Lit.shader"), {0.0f, 0.0f, 0.0f})->sceneObject().set_layer(3);
  auto* sun = SceneObject::Create("Sun")->Attach<Light>();
  auto* lamp = SceneObject::Create("Lamp")->Attach<Light>();
  lamp->type = LightType::Point;
  lamp->range = 2.0f;
  lamp->transform().set_position({0.0f, 0.0f, -10.0f});  // its sphere ends behind the camera
  CullingParameters parameters;
  ASSERT_TRUE(camera->TryGetCullingParameters(parameters));
  CullingResults results = context.Cull(parameters);
  std::vector<std::string> names;
  for (const VisibleRenderer& visible : results.visibleRenderers()) names.push_back(visible.renderer->name());
  // The order counts here too: the survivors come in the order in which BuildScene describes them.
  EXPECT_EQ(names, (std::vector<std::string>{"Red", "Green", "Glass", "Legacy"}));
  // Stops the test on a wrong count, since the next line reads entry 0.
  ASSERT_EQ(results.visibleLights().size(), 1u);
  EXPECT_EQ(results.visibleLights()[0].light, sun);
}

}  // namespace
}  // namespace brio::test
