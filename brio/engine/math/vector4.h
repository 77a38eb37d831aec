#pragma once
// Four floats: a texture coordinate set with room for shader data, or a
// point in homogeneous coordinates.
namespace brio::engine {

struct Vector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  friend constexpr bool operator==(Vector4 a, Vector4 b) = default;
};

}  // namespace brio::engine
