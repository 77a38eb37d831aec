#pragma once
// RenderTexture: an image that cameras and command buffers draw into, and
// that shaders then sample.
//
// A colour target holds colour and, with depthBits > 0, its own depth
// buffer; a Depth target holds only depth, which shaders sample as one
// channel. With msaaSamples > 1 drawing goes to multisampled buffers, which
// are resolved into a plain texture when the target is next sampled or
// copied. The sample count is capped to what the device supports.
#include <cstdint>

#include <brio/engine/render/gpu_texture.h>

namespace brio::engine {

enum class RenderTextureFormat : int32_t {
  Default = 0,     // 8-bit RGBA; sRGB-encoded unless descriptor.sRGB is off
  DefaultHDR = 1,  // 16-bit float RGBA, linear
  Depth = 2,       // 32-bit float depth
};

struct RenderTextureDescriptor {
  int32_t width = 1;
  int32_t height = 1;
  RenderTextureFormat format = RenderTextureFormat::Default;
  // 0 for no depth buffer; 16, 24 or 32 bits. Ignored for Depth targets.
  int32_t depthBits = 0;
  int32_t msaaSamples = 1;
  TextureFilter filter = TextureFilter::Bilinear;
  bool sRGB = true;

  friend bool operator==(const RenderTextureDescriptor&, const RenderTextureDescriptor&) = default;
};

class RenderTexture final : public GpuTexture {
 public:
  // GL resources are made when the device is open (now or at first use).
  explicit RenderTexture(const RenderTextureDescriptor& descriptor);
  ~RenderTexture() override;

  const RenderTextureDescriptor& descriptor() const { return descriptor_; }
  int32_t width() const override { return descriptor_.width; }
  int32_t height() const override { return descriptor_.height; }
  bool isDepth() const { return descriptor_.format == RenderTextureFormat::Depth; }
  bool hasDepth() const { return isDepth() || descriptor_.depthBits > 0; }
  bool hasColor() const { return !isDepth(); }
  // The sample count in use (the requested one, capped by the device).
  int32_t samples() const;

  uint32_t SampleName() override;

  // For the engine's draw code: the framebuffer that draws into this target
  // alone, the attachments to compose with other targets, and the note that
  // a draw changed the multisampled contents.
  struct Attachment {
    uint32_t name = 0;
    bool renderbuffer = false;
  };
  uint32_t Framebuffer();
  Attachment ColorAttachment();
  Attachment DepthAttachment();
  void MarkDrawn() { unresolved_ = true; }

 private:
  void Create();
  void Release();
  void Resolve();

  RenderTextureDescriptor descriptor_;
  uint64_t generation_ = 0;
  int32_t samples_ = 1;
  uint32_t framebuffer_ = 0;
  uint32_t texture_ = 0;            // colour texture, or the depth texture of a Depth target
  uint32_t msColor_ = 0;            // multisampled colour renderbuffer
  uint32_t depthBuffer_ = 0;        // depth renderbuffer of a colour target (multisampled with MSAA)
  uint32_t msDepth_ = 0;            // multisampled depth renderbuffer of a Depth target
  uint32_t resolveFramebuffer_ = 0;
  bool unresolved_ = false;
};

}  // namespace brio::engine
