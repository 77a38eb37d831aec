/*
 * Turns the pipeline settings, the camera and its optional extra data into the values that steer
 * the passes for one camera, and defines the shader property ids. Create does the work in one go
 * and keeps nothing between cameras. Its results depend on each other: the HDR choice sets the
 * colour format and also forces intermediate targets, and the passes read both.
 */
#include <brio/render/pipeline/rendering_data.h>

#include <brio/engine/render/camera.h>
#include <brio/engine/render/shader_ids.h>
#include <brio/engine/scene_object.h>
#include <brio/render/pipeline/brio_additional_camera_data.h>
#include <brio/render/pipeline/brio_render_pipeline_asset.h>

namespace brio::rendering::rp {

using engine::ShaderProperty;

// These ids are filled by calls during static initialization. Code in another source file that
// runs in its own static initializers may see them still 0, so read them only after startup.
const int32_t RenderingData::kColorAttachmentId = ShaderProperty::ToId("_CameraColorAttachment");
const int32_t RenderingData::kDepthAttachmentId = ShaderProperty::ToId("_CameraDepthAttachment");
const int32_t RenderingData::kCameraOpaqueTextureId = ShaderProperty::ToId("_CameraOpaqueTexture");
const int32_t RenderingData::kCameraDepthTextureId = ShaderProperty::ToId("_CameraDepthTexture");
const int32_t RenderingData::kCameraFinalTextureId = ShaderProperty::ToId("_CameraFinalTextureId");
// The final blit points this at finalTextureId just before it draws.
const int32_t RenderingData::kSourceTextureId = ShaderProperty::ToId("_SourceTexture");
const int32_t RenderingData::kSourceTextureTexelSizeId = ShaderProperty::ToId("_SourceTexture_TexelSize");
const int32_t RenderingData::kSrcBlendId = ShaderProperty::ToId("_CameraSrcBlend");
const int32_t RenderingData::kDstBlendId = ShaderProperty::ToId("_CameraDstBlend");
const int32_t RenderingData::kMainLightPosition = ShaderProperty::ToId("_MainLightPosition");
const int32_t RenderingData::kMainLightColor = ShaderProperty::ToId("_MainLightColor");
const int32_t RenderingData::kMainLightOcclusionProbes = ShaderProperty::ToId("_MainLightOcclusionProbes");
const int32_t RenderingData::kMainLightWorldToShadow = ShaderProperty::ToId("_MainLightWorldToShadow");
const int32_t RenderingData::kMainLightShadowParams = ShaderProperty::ToId("_MainLightShadowParams");
const int32_t RenderingData::kMainLightShadowmapTexture = ShaderProperty::ToId("_MainLightShadowmapTexture");
const int32_t RenderingData::kMainLightCascadeCount = ShaderProperty::ToId("_MainLightCascadeCount");
const int32_t RenderingData::kMainLightCascadeCullingSpheres = ShaderProperty::ToId("_MainLightCascadeCullingSpheres");
// The string, not the constant's name, decides which shader property is addressed; here the two
// differ.
const int32_t RenderingData::kMainLightSoftShadowOffset = ShaderProperty::ToId("_MainLightShadowOffset");
const int32_t RenderingData::kShadowBias = ShaderProperty::ToId("_ShadowBias");
const int32_t RenderingData::kLightPosition = ShaderProperty::ToId("_LightPosition");
const int32_t RenderingData::kAdditionalLightsCount = ShaderProperty::ToId("_AdditionalLightsCount");
const int32_t RenderingData::kAdditionalLightsPosition = ShaderProperty::ToId("_AdditionalLightsPosition");
const int32_t RenderingData::kAdditionalLightsColor = ShaderProperty::ToId("_AdditionalLightsColor");
const int32_t RenderingData::kAdditionalLightsAttenuation = ShaderProperty::ToId("_AdditionalLightsAttenuation");
const int32_t RenderingData::kAdditionalLightsSpotDir = ShaderProperty::ToId("_AdditionalLightsSpotDir");
const int32_t RenderingData::kAdditionalLightsOcclusionProbes = ShaderProperty::ToId("_AdditionalLightsOcclusionProbes");
const int32_t RenderingData::kAdditionalLightsShadowmapTexture = ShaderProperty::ToId("_AdditionalLightsShadowmapTexture");
const int32_t RenderingData::kAdditionalShadowParams = ShaderProperty::ToId("_AdditionalShadowParams");
const int32_t RenderingData::kAdditionalLightsWorldToShadow = ShaderProperty::ToId("_AdditionalLightsWorldToShadow");
const int32_t RenderingData::kAdditionalShadowOffset = ShaderProperty::ToId("_AdditionalShadowOffset");
const int32_t RenderingData::kAdditionalShadowFadeParams = ShaderProperty::ToId("_AdditionalShadowFadeParams");

// Both the asset and the camera must allow HDR; either one alone can turn it off.
bool RenderingData::UsesHdr(const BrioRenderPipelineAsset& asset, const engine::Camera& camera) {
  return asset.qualitySettings.allowHDR && camera.allowHDR;
}

RenderingData RenderingData::Create(const BrioRenderPipelineAsset& asset, const engine::Camera& camera,
                                    engine::CullingResults cullingResults, int32_t mainLightIndex) {
  RenderingData data;
  data.cullingResults = cullingResults;
  data.renderBufferSize = {camera.pixelWidth(), camera.pixelHeight()};
  const float scale = asset.qualitySettings.renderScale;
  // Scales from 0.99 to 1.01 count as unscaled, which avoids comparing floats for exact equality:
  // 1.005 gives false, 0.5 gives true.
  data.isRenderingScaled = scale < 0.99f || scale > 1.01f;
  // Worked out once, so that the HDR format is never chosen without an intermediate target to hold
  // it.
  const bool hdr = UsesHdr(asset, camera);
  // The opaque and depth copies read the camera attachments, which the camera pass takes only when
  // this flag is set. A new feature that samples an attachment must be added to this condition
  // too.
  data.isRenderingToBuffer = hdr || data.isRenderingScaled || asset.opaqueTexture || asset.depthTexture ||
                             asset.postProcessing ||
                             asset.qualitySettings.antiAliasing != BrioRenderPipelineAsset::MSAA::Disable;
  // This is set even when the camera draws directly, and then no colour attachment is taken, so
  // check isRenderingToBuffer before reading the texture.
  data.finalTextureId = asset.postProcessing ? kCameraFinalTextureId : kColorAttachmentId;
  // The component is optional; without it the mask stays at -1, and the geometry passes draw all
  // layers.
  const auto* extra = camera.sceneObject().Find<BrioAdditionalCameraData>();
  data.renderingLayerMask = extra != nullptr ? extra->renderingLayerMask : -1;
  // The colour attachment and the opaque copy are both created with this format, and the final
  // blit chooses its shader pass from it.
  data.coloRenderTextureFormat = hdr ? engine::RenderTextureFormat::DefaultHDR : engine::RenderTextureFormat::Default;
  // Passed on unchanged, including -1 when no main light was found.
  data.mainLightIndex = mainLightIndex;
  return data;
}

}  // namespace brio::rendering::rp
