/*
 * Picks the main light from the culled lights and converts colours for clearing, without keeping
 * state.
 */
#include <brio/render/pipeline/render_utils.h>

#include <cmath>

#include <brio/engine/render/render_settings.h>

namespace brio::rendering::rp {

int32_t RenderUtils::GetMainLightIndex(const std::vector<engine::VisibleLight>& visibleLights) {
  int32_t result = -1;
  float best = 0.0f;
  const engine::Light* sun = engine::RenderSettings::sun();
  for (size_t i = 0; i < visibleLights.size(); ++i) {
    const engine::VisibleLight& visible = visibleLights[i];
    if (visible.light == nullptr) break;
    if (visible.lightType != engine::LightType::Directional) continue;
    // The sun wins at once, whatever its intensity and even after a brighter light. A null sun
    // never matches, since null lights ended the loop above.
    if (visible.light == sun) return static_cast<int32_t>(i);
    if (visible.light->intensity > best) {
      best = visible.light->intensity;
      result = static_cast<int32_t>(i);
    }
  }
  return result;
}

engine::Color RenderUtils::GammaToLinear(engine::Color c) {
  auto channel = [](float v) {
    // For example, 0.5 becomes about 0.214. Negative values take the linear branch, so pow never
    // gets a negative base.
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
  };
  return {channel(c.r), channel(c.g), channel(c.b), c.a};
}

}  // namespace brio::rendering::rp
