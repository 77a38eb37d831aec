#pragma once
// RenderSettings: the scene-wide render choices: the sky's material and the
// light that is the sun. Engine::Reset clears them.
#include <memory>

#include <brio/engine/weak.h>

namespace brio::engine {

class Material;
class Light;

class RenderSettings {
 public:
  // Drawn by RenderContext::DrawSkybox with its pass 0, as a full-screen
  // triangle at the far plane; its shader reads brio_MatrixInvVP to find the
  // view direction of each pixel.
  static std::shared_ptr<Material> skybox();
  static void set_skybox(std::shared_ptr<Material> material);
  static Light* sun();
  static void set_sun(Light* light);
  static void Reset();
};

}  // namespace brio::engine
