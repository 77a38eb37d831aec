#pragma once
// TemporaryTargets: render textures lent out by property id for the length
// of a camera's drawing, from a pool keyed by their descriptor. While held,
// a target is also the global texture of its id. Command buffers take and
// release them (CommandBuffer::GetTemporaryRT); the render loop warns about
// and releases any still held when a frame's drawing ends, and drops pooled
// targets that went unused for a few frames.
#include <cstdint>
#include <memory>

#include <brio/engine/render/render_texture.h>

namespace brio::engine {

class TemporaryTargets {
 public:
  static constexpr int32_t kUnusedFramesKept = 3;

  static RenderTexture& Get(int32_t id, const RenderTextureDescriptor& descriptor);
  // Releasing an id that is not held does nothing.
  static void Release(int32_t id);
  // The target held under `id`, or null.
  static RenderTexture* Find(int32_t id);
  static std::shared_ptr<RenderTexture> FindShared(int32_t id);
  static int32_t inUse();
  // Targets in the pool, held or not.
  static int32_t pooled();
  // Releases every held target; returns how many there were.
  static int32_t ReleaseAll();
  // Ends a frame of the pool's clock and drops long-unused targets.
  static void EndFrame();
  static void Reset();
};

}  // namespace brio::engine
