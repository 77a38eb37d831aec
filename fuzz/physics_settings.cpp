// The package's physics settings: reading them must end in applied settings
// or a brio::Error that changed nothing, never a crash; applied settings are
// always valid.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <brio/engine/error.h>
#include <brio/engine/physics/layer_matrix.h>
#include <brio/engine/physics/physics.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using brio::engine::Physics;
  Physics::ResetSettings();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    Physics::ApplySettings(text, "fuzz.settings");
  } catch (const brio::Error&) {
    if (Physics::fixedTimeStep() != Physics::kDefaultFixedTimeStep) std::abort();
    if (brio::engine::LayerCollisionMatrix::CollisionMask(0) != ~0u) std::abort();
    return 0;
  }
  if (!(Physics::fixedTimeStep() > 0.0f) || Physics::maxStepsPerFrame() < 1) std::abort();
  return 0;
}
