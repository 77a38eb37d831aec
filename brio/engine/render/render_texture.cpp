/*
 * Builds the GL objects behind a render target lazily and resolves multisampled contents when the
 * target is sampled. The constructor only checks the descriptor; Framebuffer, the attachment
 * getters and SampleName go through Create, which returns at once if the objects belong to the
 * current device generation. With several samples, drawing lands in renderbuffers, MarkDrawn notes
 * the change, and SampleName blits the result into the plain texture.
 */
#include <brio/engine/render/render_texture.h>

#include <algorithm>

#include <brio/engine/error.h>
#include <brio/engine/render/detail/gl.h>
#include <brio/engine/render/detail/gpu_state.h>
#include <brio/engine/render/render_device.h>

namespace brio::engine {
namespace {

// The sRGB flag matters only for the 8-bit format; half-float colour ignores it.
GLenum ColorFormat(const RenderTextureDescriptor& d) {
  if (d.format == RenderTextureFormat::DefaultHDR) return GL_RGBA16F;
  return d.sRGB ? GL_SRGB8_ALPHA8 : GL_RGBA8;
}

// Any count other than 16 or 24 gets 32-bit float depth.
GLenum DepthFormat(int32_t bits) {
  switch (bits) {
    case 16: return GL_DEPTH_COMPONENT16;
    case 24: return GL_DEPTH_COMPONENT24;
    default: return GL_DEPTH_COMPONENT32F;
  }
}

}  // namespace

RenderTexture::RenderTexture(const RenderTextureDescriptor& descriptor) : descriptor_(descriptor) {
  if (descriptor.width <= 0 || descriptor.height <= 0) {
    throw Error("RenderTexture: a size of " + std::to_string(descriptor.width) + " x " +
                std::to_string(descriptor.height) + " pixels");
  }
  // A count of zero or less means no multisampling.
  descriptor_.msaaSamples = std::max(descriptor_.msaaSamples, 1);
}

RenderTexture::~RenderTexture() { Release(); }

int32_t RenderTexture::samples() const {
  // A request for 8 samples on a device that allows 4 gives 4. The result can differ after another
  // device opens, which is why Create stores the count it used.
  return std::min(descriptor_.msaaSamples, std::max(RenderDevice::capabilities().maxSamples, 1));
}

void RenderTexture::Create() {
  if (framebuffer_ != 0 && generation_ == RenderDevice::generation()) return;
  // Names left from an earlier context died with it, so they are forgotten and not deleted: the
  // same numbers may now name other objects.
  framebuffer_ = texture_ = msColor_ = depthBuffer_ = msDepth_ = resolveFramebuffer_ = 0;
  generation_ = RenderDevice::generation();
  samples_ = samples();
  const GLint filter = descriptor_.filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
  const int32_t w = descriptor_.width;
  const int32_t h = descriptor_.height;
  // This texture is always single-sampled. Without MSAA it is the attachment itself; with MSAA it
  // only receives the resolve.
  glCreateTextures(GL_TEXTURE_2D, 1, &texture_);
  glTextureStorage2D(texture_, 1, isDepth() ? GL_DEPTH_COMPONENT32F : ColorFormat(descriptor_), w, h);
  glTextureParameteri(texture_, GL_TEXTURE_MIN_FILTER, filter);
  glTextureParameteri(texture_, GL_TEXTURE_MAG_FILTER, filter);
  glTextureParameteri(texture_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTextureParameteri(texture_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glCreateFramebuffers(1, &framebuffer_);
  if (isDepth()) {
    if (samples_ > 1) {
      glCreateRenderbuffers(1, &msDepth_);
      glNamedRenderbufferStorageMultisample(msDepth_, samples_, GL_DEPTH_COMPONENT32F, w, h);
      glNamedFramebufferRenderbuffer(framebuffer_, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth_);
    } else {
      glNamedFramebufferTexture(framebuffer_, GL_DEPTH_ATTACHMENT, texture_, 0);
    }
    // A depth target has no colour attachment to write to.
    glNamedFramebufferDrawBuffer(framebuffer_, GL_NONE);
  } else {
    if (samples_ > 1) {
      glCreateRenderbuffers(1, &msColor_);
      glNamedRenderbufferStorageMultisample(msColor_, samples_, ColorFormat(descriptor_), w, h);
      glNamedFramebufferRenderbuffer(framebuffer_, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor_);
    } else {
      glNamedFramebufferTexture(framebuffer_, GL_COLOR_ATTACHMENT0, texture_, 0);
    }
    if (descriptor_.depthBits > 0) {
      glCreateRenderbuffers(1, &depthBuffer_);
      // The depth buffer must have the sample count of the colour attachment, or the framebuffer
      // is incomplete.
      if (samples_ > 1) {
        glNamedRenderbufferStorageMultisample(depthBuffer_, samples_, DepthFormat(descriptor_.depthBits), w, h);
      } else {
        glNamedRenderbufferStorage(depthBuffer_, DepthFormat(descriptor_.depthBits), w, h);
      }
      glNamedFramebufferRenderbuffer(framebuffer_, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    }
  }
  if (samples_ > 1) {
    // Wraps the plain texture as the destination of the resolve blit.
    glCreateFramebuffers(1, &resolveFramebuffer_);
    glNamedFramebufferTexture(resolveFramebuffer_, isDepth() ? GL_DEPTH_ATTACHMENT : GL_COLOR_ATTACHMENT0, texture_, 0);
    if (isDepth()) glNamedFramebufferDrawBuffer(resolveFramebuffer_, GL_NONE);
  }
  unresolved_ = false;
}

// Deletes the names only in the context that made them. Zeroing the framebuffer name alone is
// enough, because Create takes that as unmade and clears the others.
void RenderTexture::Release() {
  if (framebuffer_ == 0) return;
  if (RenderDevice::isOpen() && generation_ == RenderDevice::generation()) {
    // Comes before the deletions, since GL may hand out the same names again.
    detail::GpuState::Forget(*this);
    glDeleteFramebuffers(1, &framebuffer_);
    if (resolveFramebuffer_ != 0) glDeleteFramebuffers(1, &resolveFramebuffer_);
    glDeleteTextures(1, &texture_);
    uint32_t buffers[] = {msColor_, depthBuffer_, msDepth_};
    for (uint32_t buffer : buffers) {
      if (buffer != 0) glDeleteRenderbuffers(1, &buffer);
    }
  }
  framebuffer_ = 0;
}

uint32_t RenderTexture::Framebuffer() {
  if (!RenderDevice::isOpen()) return 0;
  Create();
  return framebuffer_;
}

RenderTexture::Attachment RenderTexture::ColorAttachment() {
  Create();
  if (isDepth()) return {};
  return samples_ > 1 ? Attachment{msColor_, true} : Attachment{texture_, false};
}

RenderTexture::Attachment RenderTexture::DepthAttachment() {
  Create();
  if (isDepth()) return samples_ > 1 ? Attachment{msDepth_, true} : Attachment{texture_, false};
  // The depth of a colour target is always a renderbuffer, so it can be attached but not sampled.
  return depthBuffer_ != 0 ? Attachment{depthBuffer_, true} : Attachment{};
}

// Copies only when something was drawn since the last resolve. For a colour target only colour is
// copied; its depth buffer stays multisampled.
void RenderTexture::Resolve() {
  if (!unresolved_ || samples_ <= 1) return;
  const GLbitfield mask = isDepth() ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT;
  const int32_t w = descriptor_.width;
  const int32_t h = descriptor_.height;
  detail::GpuState::BlitFramebuffers(framebuffer_, resolveFramebuffer_, w, h, mask);
  unresolved_ = false;
}

uint32_t RenderTexture::SampleName() {
  if (!RenderDevice::isOpen()) return 0;
  // Create precedes Resolve, because the blit needs both framebuffers and fresh objects start with
  // nothing to resolve.
  Create();
  Resolve();
  return texture_;
}

}  // namespace brio::engine
