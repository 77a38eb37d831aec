#pragma once
// RenderUtils: choices the renderer makes from the culling.
#include <cstdint>
#include <vector>

#include <brio/engine/math/color.h>
#include <brio/engine/render/culling.h>

namespace brio::rendering::rp {

class RenderUtils {
 public:
  // The main light among the visible lights: the scene's sun when it is
  // visible, else the brightest directional light (ties keep the earlier;
  // intensity 0 or less never counts); -1 for none. The search stops at an
  // entry without a light.
  static int32_t GetMainLightIndex(const std::vector<engine::VisibleLight>& visibleLights);
  // A colour from sRGB (as pickers show it) to linear, per channel; alpha stays.
  static engine::Color GammaToLinear(engine::Color color);
};

}  // namespace brio::rendering::rp
