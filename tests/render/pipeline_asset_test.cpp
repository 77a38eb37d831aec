// The pipeline's settings as a data asset: defaults of a new asset, reading
// one from its file, and loading it with its copy shader from bundles.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <brio/engine/render/render_device.h>
#include <brio/engine/render/render_pipeline.h>
#include <brio/engine/render/shader.h>
#include <brio/render/pipeline/brio_render_pipeline.h>
#include <brio/render/pipeline/brio_render_pipeline_asset.h>
#include <brio/engine/render/material.h>
#include <brio/render/pipeline/brio_renderer.h>
#include "assets/asset_fixture.h"
#include "support/error_message.h"

namespace brio::test {
namespace {

using rendering::rp::BrioRenderPipeline;
using rendering::rp::BrioRenderPipelineAsset;
using Asset = BrioRenderPipelineAsset;

// Gives null when the text describes a data asset of another type, so a test has to check the
// pointer before it reads a field.
std::shared_ptr<Asset> ReadAsset(const std::string& text) {
  return std::dynamic_pointer_cast<Asset>(DataAsset::Read("Assets/Render/Pipeline.asset", text));
}

TEST(PipelineAssetTest, NewAssetHasTheDocumentedDefaults) {
  Asset asset;
  EXPECT_TRUE(asset.copyShader.empty());
  // Joined flags fail as one: the report says that some default is wrong, not which one.
  EXPECT_TRUE(asset.SRPBatcher && asset.dynamicBatching && asset.GPUInstancing && asset.mixedLighting);
  EXPECT_FALSE(asset.depthTexture || asset.opaqueTexture || asset.postProcessing);
  EXPECT_TRUE(asset.qualitySettings.allowHDR);
  EXPECT_EQ(asset.qualitySettings.renderScale, 1.0f);
  EXPECT_EQ(asset.qualitySettings.antiAliasing, Asset::MSAA::Disable);
  EXPECT_TRUE(asset.mainLightSetting.enable && asset.mainLightSetting.castShadows);
  EXPECT_EQ(asset.mainLightSetting.shadowResolution, Asset::ShadowResolution::_1024);
  EXPECT_TRUE(asset.additionalLightSettings.enable);
  EXPECT_FALSE(asset.additionalLightSettings.castShadows);
  EXPECT_EQ(asset.additionalLightSettings.perObjectLimit, 8);
  EXPECT_EQ(asset.additionalLightSettings.shadowResolution, Asset::ShadowResolution::_1024);
  const Asset::ShadowSettings& shadows = asset.shadowSettings;
  EXPECT_EQ(shadows.maxDistance, 32.0f);
  EXPECT_EQ(shadows.cascadeCount, 4);
  // No split is stored by default although there are four cascades; the three ratios stay 0 until
  // a file writes them.
  EXPECT_EQ(shadows.CascadeRatios(), (engine::Vector3{0, 0, 0}));
  EXPECT_FLOAT_EQ(shadows.cascadeBoard, 0.1f);
  EXPECT_EQ(shadows.depthBias, 0.0f);
  EXPECT_EQ(shadows.normalBias, 0.0f);
  EXPECT_FALSE(shadows.softShadow);
  EXPECT_EQ(static_cast<int32_t>(Asset::MSAA::_8x), 8) << "the value is the sample count";
  EXPECT_EQ(static_cast<int32_t>(Asset::ShadowResolution::_8192), 8192) << "the value is the side in texels";
}

// Values outside the editor's ranges are kept as written.
TEST(PipelineAssetTest, ReadsEveryNestedSettingFromItsFileWithoutClamping) {
  // The text leaves some fields out on purpose, such as mainLightSetting.enable, and goes past
  // usual values in others, such as renderScale 3.5, so that one read shows both defaults and
  // unclamped values.
  auto asset = ReadAsset(R"(data BrioRenderPipelineAsset {
  copyShader: asset "Assets/Render/Copy.shader"
  opaqueTexture: true
  SRPBatcher: false
  qualitySettings: { allowHDR: false, renderScale: 3.5, antiAliasing: 4 }
  mainLightSetting: { castShadows: false, shadowResolution: 2048 }
  additionalLightSettings: { perObjectLimit: 12 }
  shadowSettings: { cascadeCount: 3, cascadeRatio1: 0.1, cascadeRatio2: 0.3, cascadeRatio3: 0.6, softShadow: true }
})");
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(asset->copyShader.path, "Assets/Render/Copy.shader");
  EXPECT_TRUE(asset->opaqueTexture);
  EXPECT_FALSE(asset->SRPBatcher);
  EXPECT_FALSE(asset->qualitySettings.allowHDR);
  EXPECT_EQ(asset->qualitySettings.renderScale, 3.5f);
  // The file holds the plain number 4. As the enum's values are the sample counts, it reads as
  // _4x; in the same way 2048 reads as _2048 below.
  EXPECT_EQ(asset->qualitySettings.antiAliasing, Asset::MSAA::_4x);
  EXPECT_FALSE(asset->mainLightSetting.castShadows);
  EXPECT_TRUE(asset->mainLightSetting.enable) << "unwritten fields keep their defaults";
  EXPECT_EQ(asset->mainLightSetting.shadowResolution, Asset::ShadowResolution::_2048);
  EXPECT_EQ(asset->additionalLightSettings.perObjectLimit, 12);
  EXPECT_EQ(asset->shadowSettings.cascadeCount, 3);
  EXPECT_EQ(asset->shadowSettings.CascadeRatios(), (engine::Vector3{0.1f, 0.3f, 0.6f}));
  EXPECT_TRUE(asset->shadowSettings.softShadow);
  // The message has to name the nested field by its dotted path, so that a mistake can be found
  // inside a group of settings.
  EXPECT_THAT(ErrorMessage([] { ReadAsset("data BrioRenderPipelineAsset {\n  qualitySettings: { renderScale: \"big\" }\n}"); }),
              testing::HasSubstr("qualitySettings.renderScale: expected a number"));
}

// Tests add sources first and then call Build, which packs what was added; loading by path comes
// after the manifest is read.
class PipelineAssetBundleTest : public AssetTest {};

// Takes a path relative to the source tree. A file that cannot be opened gives an empty string and
// no error, so a wrong path shows up only in the steps that use the text.
std::string ReadSource(const std::string& path) {
  std::ifstream in(std::string(BRIO_SOURCE_DIR) + "/" + path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The demo's asset and copy shader, as the content build packs them: the
// asset names the shader by path, and making the pipeline loads it through
// the asset system.
TEST_F(PipelineAssetBundleTest, PipelineMadeFromBundlesFindsItsCopyShader) {
  // The shader is stored under Shaders/ although its source lies in Render/, which is why the path
  // inside the asset is rewritten below.
  Add("Assets/Content/Shaders/BrioCopy.shader", ReadSource("examples/content/Assets/Content/Render/BrioCopy.shader"));
  // Here the shader lives in a bundle of its own, which the asset's bundle depends on.
  std::string asset = ReadSource("examples/content/Assets/Content/Render/BrioRenderPipeline.asset");
  // 37 is the length of the path being replaced and must change with it. If the asset no longer
  // contains that path, find gives npos and replace throws std::out_of_range, which fails the test
  // here and not later with a missing shader.
  asset.replace(asset.find("Assets/Content/Render/BrioCopy.shader"), 37, "Assets/Content/Shaders/BrioCopy.shader");
  Add("Assets/Content/Render/BrioRenderPipeline.asset", asset);
  Build();
  ASSERT_TRUE(LoadManifestNow());
  AssetWrapper* handle = Assets().LoadAsset("Assets/Content/Render/BrioRenderPipeline.asset");
  ASSERT_NE(handle, nullptr);
  auto* settings = dynamic_cast<Asset*>(handle->asset());
  ASSERT_NE(settings, nullptr);
  // Has to stay ahead of CreatePipeline: it shows that loading the asset alone does not bring in
  // the shader, so the copy material found below comes from making the pipeline.
  EXPECT_EQ(engine::Shader::Find("Assets/Content/Shaders/BrioCopy.shader"), nullptr) << "not loaded yet";
  std::unique_ptr<engine::RenderPipeline> pipeline = settings->CreatePipeline();
  // A borrowed pointer: the unique_ptr above owns the pipeline and must outlive its use.
  auto* brio = dynamic_cast<BrioRenderPipeline*>(pipeline.get());
  ASSERT_NE(brio, nullptr);
  ASSERT_NE(brio->renderer->copyMaterial, nullptr);
  EXPECT_EQ(brio->renderer->copyMaterial->shader()->shaderName(), "Brio/Copy");
  EXPECT_EQ(brio->renderer->copyMaterial->shader()->passCount(), 3u);
}

TEST_F(PipelineAssetBundleTest, TheContentBuildRefusesAMalformedShader) {
  // The unknown setting stands on the second line of the text, hence the 2 in the expected
  // message. Build itself must fail, before any manifest is loaded.
  Add("Assets/Content/Shaders/Bad.shader", "shader \"Bad\"\nshine on\n");
  EXPECT_THAT(ErrorMessage([&] { Build(); }), testing::HasSubstr("Assets/Content/Shaders/Bad.shader:2: unknown shader setting shine"));
}

}  // namespace
}  // namespace brio::test
