#pragma once
// GpuTexture: the base of what a shader can sample (Texture2D,
// RenderTexture). Shader properties and command buffers hold textures by
// shared pointer, so a texture lives while anything may still sample it.
#include <cstdint>

#include <brio/engine/object.h>

namespace brio::engine {

enum class TextureFilter : int32_t { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrap : int32_t { Repeat = 0, Clamp = 1 };

class GpuTexture : public Object {
 public:
  virtual int32_t width() const = 0;
  virtual int32_t height() const = 0;
  // The GL texture to sample, made or brought up to date on first use
  // (uploads, MSAA resolves). 0 without an open device.
  virtual uint32_t SampleName() = 0;

 protected:
  using Object::Object;
};

}  // namespace brio::engine
