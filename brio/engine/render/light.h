#pragma once
// Light: a directional, point or spot light. Shadow settings are read by the
// shadow passes; rendering layers let cameras leave lights out.
#include <cstdint>
#include <vector>

#include <brio/engine/component.h>
#include <brio/engine/math/color.h>

namespace brio::engine {

enum class LightType : int32_t { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows : int32_t { None = 0, Hard = 1, Soft = 2 };
enum class MixedLightingMode : int32_t { IndirectOnly = 0, Shadowmask = 1, Subtractive = 2 };

// How light baking treated the light: mixed lights with the shadow-mask
// mode keep their shadows in one channel (0..3) of the baked mask.
struct LightBakingOutput {
  bool isMixed = false;
  MixedLightingMode mixedLightingMode = MixedLightingMode::IndirectOnly;
  int32_t occlusionMaskChannel = -1;
};

class Light : public Behaviour {
 public:
  LightType type = LightType::Directional;
  Color color = Color::white();
  float intensity = 1.0f;
  float range = 10.0f;            // point and spot lights
  float spotAngle = 30.0f;        // full outer cone angle, degrees
  float innerSpotAngle = 21.8f;   // full inner cone angle, degrees
  LightShadows shadows = LightShadows::None;
  float shadowStrength = 1.0f;
  float shadowBias = 0.05f;
  float shadowNormalBias = 0.4f;
  float shadowNearPlane = 0.2f;
  int32_t renderingLayerMask = 1;
  LightBakingOutput bakingOutput;

  // The colour the shaders receive: colour × intensity.
  Color finalColor() const { return color * intensity; }

  // The live lights, in the order they were enabled.
  static const std::vector<Light*>& all();

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
};

}  // namespace brio::engine
