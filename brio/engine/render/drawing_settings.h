#pragma once
// How RenderContext::DrawRenderers picks, orders and draws the visible
// renderers of a culling.
#include <array>
#include <cstdint>
#include <string_view>

#include <brio/engine/render/shader_ids.h>

namespace brio::engine {

class Material;

// Render queues: opaque geometry up to 2500, transparent above.
struct RenderQueueRange {
  int32_t lowerBound = 0;
  int32_t upperBound = 5000;
  static constexpr RenderQueueRange all() { return {0, 5000}; }
  static constexpr RenderQueueRange opaque() { return {0, 2500}; }
  static constexpr RenderQueueRange transparent() { return {2501, 5000}; }
};

// Which draws of the renderers count: queue range, object layers and
// rendering layers must all match.
struct FilteringSettings {
  RenderQueueRange renderQueueRange = RenderQueueRange::all();
  int32_t layerMask = -1;
  uint32_t renderingLayerMask = 0xffffffffu;
  bool excludeMotionVectorObjects = false;
};

enum class SortOrder : int32_t {
  None = 0,         // the order of culling
  Opaque = 1,       // queue, then front to back in half octaves of distance, then shader and material
  Transparent = 2,  // queue, then back to front
};

// Per-object data the shaders of a draw want (lights, probes, lightmaps);
// values combine as bits.
namespace PerObjectData {
constexpr int32_t None = 0;
constexpr int32_t LightProbe = 1;
constexpr int32_t ReflectionProbes = 2;
constexpr int32_t LightProbeProxyVolume = 4;
constexpr int32_t Lightmaps = 8;
constexpr int32_t LightData = 16;
constexpr int32_t MotionVectors = 32;
constexpr int32_t LightIndices = 64;
constexpr int32_t ReflectionProbeData = 128;
constexpr int32_t OcclusionProbe = 256;
constexpr int32_t OcclusionProbeProxyVolume = 512;
constexpr int32_t ShadowMask = 1024;
}  // namespace PerObjectData

struct DrawingSettings {
  static constexpr size_t kMaxPassNames = 16;

  SortOrder sorting = SortOrder::None;
  // Pass names in priority order: each draw uses the first its shader has.
  std::array<int32_t, kMaxPassNames> passNames{};
  size_t passNameCount = 0;
  // When set, matching draws use this material's pass instead of their own.
  Material* overrideMaterial = nullptr;
  int32_t overrideMaterialPassIndex = 0;
  int32_t mainLightIndex = -1;
  bool enableDynamicBatching = false;
  bool enableInstancing = false;
  int32_t perObjectData = PerObjectData::None;

  // Sets the name at `index` (growing the list to it); index < kMaxPassNames.
  void SetShaderPassName(size_t index, int32_t passNameId);
  void SetShaderPassName(size_t index, std::string_view name) { SetShaderPassName(index, ShaderPassName::ToId(name)); }
};

}  // namespace brio::engine
