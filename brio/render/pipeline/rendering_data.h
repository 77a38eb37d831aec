#pragma once
// RenderingData: what the renderer worked out for the camera being drawn,
// handed by value to every pass, and the shader property ids that the
// passes and the game's shaders share (names in the comments).
#include <cstdint>

#include <brio/engine/math/vector2_int.h>
#include <brio/engine/render/culling.h>
#include <brio/engine/render/render_texture.h>

namespace brio::engine {
class Camera;
}

namespace brio::rendering::rp {

class BrioRenderPipelineAsset;

struct RenderingData {
  engine::CullingResults cullingResults;
  // The camera's pixel size (render scale does not change it).
  engine::Vector2Int renderBufferSize;
  // Drawing goes to intermediate targets and a final blit copies them into
  // the camera's target: with HDR, a render scale off 1 by more than 0.01,
  // the opaque or depth texture, post-processing, or MSAA.
  bool isRenderingToBuffer = false;
  bool isRenderingScaled = false;
  // The texture that holds the finished image before the final blit.
  int32_t finalTextureId = 0;
  // The camera's BrioAdditionalCameraData mask, -1 (all) without one.
  int32_t renderingLayerMask = -1;
  engine::RenderTextureFormat coloRenderTextureFormat = engine::RenderTextureFormat::Default;
  int32_t mainLightIndex = -1;

  // Works out every value for `camera` from the settings.
  static RenderingData Create(const BrioRenderPipelineAsset& asset, const engine::Camera& camera,
                              engine::CullingResults cullingResults, int32_t mainLightIndex);
  // Whether the camera draws with HDR under these settings.
  static bool UsesHdr(const BrioRenderPipelineAsset& asset, const engine::Camera& camera);

  static const int32_t kColorAttachmentId;                 // "_CameraColorAttachment"
  static const int32_t kDepthAttachmentId;                 // "_CameraDepthAttachment"
  static const int32_t kCameraOpaqueTextureId;             // "_CameraOpaqueTexture"
  static const int32_t kCameraDepthTextureId;              // "_CameraDepthTexture"
  static const int32_t kCameraFinalTextureId;              // "_CameraFinalTextureId"
  static const int32_t kSourceTextureId;                   // "_SourceTexture"
  static const int32_t kSourceTextureTexelSizeId;          // "_SourceTexture_TexelSize"
  static const int32_t kSrcBlendId;                        // "_CameraSrcBlend"
  static const int32_t kDstBlendId;                        // "_CameraDstBlend"
  static const int32_t kMainLightPosition;                 // "_MainLightPosition"
  static const int32_t kMainLightColor;                    // "_MainLightColor"
  static const int32_t kMainLightOcclusionProbes;          // "_MainLightOcclusionProbes"
  static const int32_t kMainLightWorldToShadow;            // "_MainLightWorldToShadow"
  static const int32_t kMainLightShadowParams;             // "_MainLightShadowParams"
  static const int32_t kMainLightShadowmapTexture;         // "_MainLightShadowmapTexture"
  static const int32_t kMainLightCascadeCount;             // "_MainLightCascadeCount"
  static const int32_t kMainLightCascadeCullingSpheres;    // "_MainLightCascadeCullingSpheres"
  static const int32_t kMainLightSoftShadowOffset;         // "_MainLightShadowOffset"
  static const int32_t kShadowBias;                        // "_ShadowBias"
  static const int32_t kLightPosition;                     // "_LightPosition"
  static const int32_t kAdditionalLightsCount;             // "_AdditionalLightsCount"
  static const int32_t kAdditionalLightsPosition;          // "_AdditionalLightsPosition"
  static const int32_t kAdditionalLightsColor;             // "_AdditionalLightsColor"
  static const int32_t kAdditionalLightsAttenuation;       // "_AdditionalLightsAttenuation"
  static const int32_t kAdditionalLightsSpotDir;           // "_AdditionalLightsSpotDir"
  static const int32_t kAdditionalLightsOcclusionProbes;   // "_AdditionalLightsOcclusionProbes"
  static const int32_t kAdditionalLightsShadowmapTexture;  // "_AdditionalLightsShadowmapTexture"
  static const int32_t kAdditionalShadowParams;            // "_AdditionalShadowParams"
  static const int32_t kAdditionalLightsWorldToShadow;     // "_AdditionalLightsWorldToShadow"
  static const int32_t kAdditionalShadowOffset;            // "_AdditionalShadowOffset"
  static const int32_t kAdditionalShadowFadeParams;        // "_AdditionalShadowFadeParams"
};

}  // namespace brio::rendering::rp
