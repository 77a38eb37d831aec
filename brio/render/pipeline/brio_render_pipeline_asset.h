#pragma once
// BrioRenderPipelineAsset: the settings of the render pipeline, a data
// asset ("data BrioRenderPipelineAsset { … }") that the engine's graphics
// settings point at (engine::GraphicsSettings::set_renderPipelineAsset).
// The engine makes the pipeline from it with CreatePipeline.
//
// An asset loaded from a bundle belongs to the bundle: hand the engine a
// copy (std::dynamic_pointer_cast<BrioRenderPipelineAsset>(asset->Clone()))
// or one made in code. The pipeline keeps a reference to the asset it was
// made from; the engine disposes the pipeline before it lets the asset go.
//
// The ranges given with some fields are what an editor offers; values are
// used as they are, never clamped.
#include <cstdint>
#include <memory>

#include <brio/assets/data_asset.h>
#include <brio/engine/asset_ref.h>
#include <brio/engine/math/vector3.h>
#include <brio/engine/render/render_pipeline.h>

namespace brio::engine {
class Shader;
}

namespace brio::rendering::rp {

struct FloatRange {
  float min;
  float max;
};
struct IntRange {
  int32_t min;
  int32_t max;
};

class BrioRenderPipelineAsset : public DataAsset, public engine::RenderPipelineAsset {
 public:
  // The value is the sample count.
  enum class MSAA : int32_t { Disable = 1, _2x = 2, _4x = 4, _8x = 8 };
  // The value is the side of the shadow map in texels.
  enum class ShadowResolution : int32_t { _256 = 256, _512 = 512, _1024 = 1024, _2048 = 2048, _4096 = 4096, _8192 = 8192 };

  class QualitySettings {
   public:
    static constexpr FloatRange kRenderScaleRange{0.1f, 2.0f};
    bool allowHDR = true;
    float renderScale = 1.0f;
    MSAA antiAliasing = MSAA::Disable;
  };

  class MainLightSettings {
   public:
    bool enable = true;
    bool castShadows = true;
    ShadowResolution shadowResolution = ShadowResolution::_1024;
  };

  class AdditionalLightSettings {
   public:
    static constexpr IntRange kPerObjectLimitRange{0, 8};
    bool enable = true;
    bool castShadows = false;
    int32_t perObjectLimit = 8;
    ShadowResolution shadowResolution = ShadowResolution::_1024;
  };

  class ShadowSettings {
   public:
    static constexpr IntRange kCascadeCountRange{1, 4};
    static constexpr FloatRange kCascadeRatioRange{0.0f, 1.0f};
    static constexpr FloatRange kCascadeBoardRange{0.0f, 1.0f};
    static constexpr FloatRange kBiasRange{0.0f, 10.0f};
    float maxDistance = 32.0f;
    int32_t cascadeCount = 4;
    float cascadeRatio1 = 0.0f;
    float cascadeRatio2 = 0.0f;
    float cascadeRatio3 = 0.0f;
    float cascadeBoard = 0.1f;
    float depthBias = 0.0f;
    float normalBias = 0.0f;
    bool softShadow = false;

    engine::Vector3 CascadeRatios() const { return {cascadeRatio1, cascadeRatio2, cascadeRatio3}; }
  };

  // The copy shader by asset path (or shader name); see copyShaderObject().
  engine::AssetRef copyShader;
  bool SRPBatcher = true;
  bool dynamicBatching = true;
  bool GPUInstancing = true;
  bool depthTexture = false;
  bool opaqueTexture = false;
  bool postProcessing = false;
  QualitySettings qualitySettings;
  MainLightSettings mainLightSetting;
  AdditionalLightSettings additionalLightSettings;
  bool mixedLighting = true;
  ShadowSettings shadowSettings;

  // Sets the copy shader directly (copyShader takes its path).
  void set_copyShader(std::shared_ptr<engine::Shader> shader);
  // The copy shader: the one set directly, else a loaded shader of that
  // path or name, else loaded through the asset system. Null (logged) when
  // it cannot be had; the copies and the final blit then draw nothing.
  std::shared_ptr<engine::Shader> copyShaderObject();

  std::unique_ptr<engine::RenderPipeline> CreatePipeline() override;

 private:
  std::shared_ptr<engine::Shader> copyShader_;
};

}  // namespace brio::rendering::rp
