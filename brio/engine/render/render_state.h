#pragma once
// The fixed-function state of a shader pass: blending, depth and culling.
// Blend factors use the engine's numbering, which shaders and command
// buffers also use as float properties (a pass may take its factors from
// properties, as the copy passes do).
#include <cstdint>

namespace brio::engine {

enum class BlendFactor : int32_t {
  Zero = 0,
  One = 1,
  DstColor = 2,
  SrcColor = 3,
  OneMinusDstColor = 4,
  SrcAlpha = 5,
  OneMinusSrcColor = 6,
  DstAlpha = 7,
  OneMinusDstAlpha = 8,
  SrcAlphaSaturate = 9,
  OneMinusSrcAlpha = 10,
};

enum class CompareFunction : int32_t { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
enum class CullMode : int32_t { Off, Front, Back };

// A blend factor fixed in the pass, or read from a float property (material
// first, then global) at each draw; `factor` serves while the property is
// unset (One for the source, Zero for the destination).
struct BlendSource {
  BlendFactor factor = BlendFactor::One;
  int32_t propertyId = -1;  // >= 0: read from this property
};

struct RenderState {
  BlendSource srcBlend{BlendFactor::One, -1};
  BlendSource dstBlend{BlendFactor::Zero, -1};
  bool depthWrite = true;
  CompareFunction depthTest = CompareFunction::LessEqual;
  CullMode cull = CullMode::Back;
};

}  // namespace brio::engine
