/*
 * Describes the pipeline settings to the engine's reflection, finds the copy shader and makes the
 * pipeline. The shader has two sources, an object set directly and a path kept in a registered
 * field; set_copyShader keeps the two in step, and copyShaderObject prefers the object.
 * CreatePipeline hands this asset to the pipeline, whose renderer asks for the shader once, while
 * it is constructed.
 */
#include <brio/render/pipeline/brio_render_pipeline_asset.h>

#include <brio/assets/sys_asset.h>
#include <brio/core/log.h>
#include <brio/engine/reflect.h>
#include <brio/engine/render/shader.h>
#include <brio/render/pipeline/brio_render_pipeline.h>

namespace brio::rendering::rp {
namespace {

using Asset = BrioRenderPipelineAsset;

// The nested settings types are registered ahead of the asset that has them as fields; constants
// in one source file are initialised from top to bottom.
const auto reflectQuality = engine::Reflect<Asset::QualitySettings>("BrioRenderPipelineAsset.QualitySettings")
                                .Field("allowHDR", &Asset::QualitySettings::allowHDR)
                                .Field("renderScale", &Asset::QualitySettings::renderScale)
                                .Field("antiAliasing", &Asset::QualitySettings::antiAliasing);
const auto reflectMainLight = engine::Reflect<Asset::MainLightSettings>("BrioRenderPipelineAsset.MainLightSettings")
                                  .Field("enable", &Asset::MainLightSettings::enable)
                                  .Field("castShadows", &Asset::MainLightSettings::castShadows)
                                  .Field("shadowResolution", &Asset::MainLightSettings::shadowResolution);
const auto reflectAdditional =
    engine::Reflect<Asset::AdditionalLightSettings>("BrioRenderPipelineAsset.AdditionalLightSettings")
        .Field("enable", &Asset::AdditionalLightSettings::enable)
        .Field("castShadows", &Asset::AdditionalLightSettings::castShadows)
        .Field("perObjectLimit", &Asset::AdditionalLightSettings::perObjectLimit)
        .Field("shadowResolution", &Asset::AdditionalLightSettings::shadowResolution);
// The three cascade ratios are registered one by one; CascadeRatios() only packs them into a
// vector.
const auto reflectShadow = engine::Reflect<Asset::ShadowSettings>("BrioRenderPipelineAsset.ShadowSettings")
                               .Field("maxDistance", &Asset::ShadowSettings::maxDistance)
                               .Field("cascadeCount", &Asset::ShadowSettings::cascadeCount)
                               .Field("cascadeRatio1", &Asset::ShadowSettings::cascadeRatio1)
                               .Field("cascadeRatio2", &Asset::ShadowSettings::cascadeRatio2)
                               .Field("cascadeRatio3", &Asset::ShadowSettings::cascadeRatio3)
                               .Field("cascadeBoard", &Asset::ShadowSettings::cascadeBoard)
                               .Field("depthBias", &Asset::ShadowSettings::depthBias)
                               .Field("normalBias", &Asset::ShadowSettings::normalBias)
                               .Field("softShadow", &Asset::ShadowSettings::softShadow);
// copyShader_ has no entry here: of the copy shader, only the path is a registered field.
const auto reflectAsset = engine::Reflect<Asset>("BrioRenderPipelineAsset")
                              .Base<DataAsset>()
                              .Field("copyShader", &Asset::copyShader)
                              .Field("SRPBatcher", &Asset::SRPBatcher)
                              .Field("dynamicBatching", &Asset::dynamicBatching)
                              .Field("GPUInstancing", &Asset::GPUInstancing)
                              .Field("depthTexture", &Asset::depthTexture)
                              .Field("opaqueTexture", &Asset::opaqueTexture)
                              .Field("postProcessing", &Asset::postProcessing)
                              .Field("qualitySettings", &Asset::qualitySettings)
                              .Field("mainLightSetting", &Asset::mainLightSetting)
                              .Field("additionalLightSettings", &Asset::additionalLightSettings)
                              .Field("mixedLighting", &Asset::mixedLighting)
                              .Field("shadowSettings", &Asset::shadowSettings);

}  // namespace

void BrioRenderPipelineAsset::set_copyShader(std::shared_ptr<engine::Shader> shader) {
  // The name is preferred, then the shader's own name: name "a/copy" gives "a/copy", an empty name
  // with shaderName "Brio/Copy" gives "Brio/Copy", and null gives "". It must be read before the
  // move below empties the pointer.
  copyShader.path = shader ? (shader->name().empty() ? shader->shaderName() : shader->name()) : "";
  copyShader_ = std::move(shader);
}

std::shared_ptr<engine::Shader> BrioRenderPipelineAsset::copyShaderObject() {
  // An object set directly wins, even if the path was changed afterwards. With neither object nor
  // path the result is null and nothing is logged, since no shader was asked for.
  if (copyShader_ || copyShader.empty()) return copyShader_;
  std::shared_ptr<engine::Shader> shader = engine::Shader::Find(copyShader.path);
  if (!shader) {
    // Decoding registers the shader under its path.
    if (SysAsset::Instance()->LoadAsset(copyShader.path, engine::AssetKind::Shader) != nullptr) {
      // The load result only tells whether loading worked; the shader itself comes from this
      // second lookup.
      shader = engine::Shader::Find(copyShader.path);
    }
  }
  if (!shader) Log::Error("BrioRenderPipelineAsset: the copy shader", copyShader.path, "cannot be found");
  // The found shader is not stored in copyShader_, so each call searches again and follows a
  // changed path.
  return shader;
}

std::unique_ptr<engine::RenderPipeline> BrioRenderPipelineAsset::CreatePipeline() {
  // The renderer reads mixedLighting, softShadow and maxDistance from this object for each camera,
  // so changes to them show at once. Turning on opaqueTexture or depthTexture takes a new
  // pipeline, because their passes are made only at construction.
  return std::make_unique<BrioRenderPipeline>(*this);
}

}  // namespace brio::rendering::rp
