#pragma once
// The device's drawing state: bound targets, viewport, fixed-function state,
// the program and material last uploaded, and the draw calls themselves.
// Everything here runs on the device's thread with its context current.
#include <cstdint>

#include <brio/engine/math/color.h>
#include <brio/engine/math/matrix4.h>
#include <brio/engine/render/command_buffer.h>
#include <brio/engine/math/rect.h>

namespace brio::engine {
class Material;
class Mesh;
class RenderTexture;
class GpuTexture;
}  // namespace brio::engine

namespace brio::engine::detail {

struct DrawStats {
  int64_t drawCalls = 0;
  int64_t programBinds = 0;
  int64_t materialUploads = 0;
};

class GpuState {
 public:
  static void Open();
  static void Close();
  // Drops what refers to a target that is going away.
  static void Forget(const RenderTexture& texture);

  // Binds colour and depth targets (either may be null; a colour target
  // without a separate depth target brings its own depth buffer) and sets
  // the viewport to the whole target.
  static void BindTargets(RenderTexture* color, RenderTexture* depth);
  static RenderTexture* boundColor();
  static RenderTexture* boundDepth();
  static void SetViewport(Rect pixels);
  static Rect viewport();
  static void Clear(bool depth, bool color, Color value);
  static void SetInvertCulling(bool invert);
  static void SetViewProjection(const Matrix4& view, const Matrix4& projection);

  static void DrawMesh(Mesh& mesh, size_t subMesh, const Matrix4& matrix, Material& material, int32_t pass);
  static void DrawProcedural(const Matrix4& matrix, Material& material, int32_t pass, int32_t vertexCount);
  // A mesh's vertex array is going away.
  static void ForgetVertexArray(uint32_t name);
  // A copy between framebuffers of equal size (MSAA resolves).
  static void BlitFramebuffers(uint32_t source, uint32_t destination, int32_t width, int32_t height, uint32_t mask);

  // The current camera's own target, for RenderTargetIdentifier::CameraTarget.
  static void set_cameraTarget(RenderTexture* target);
  // What an identifier names now: null when nothing.
  static GpuTexture* Resolve(const RenderTargetIdentifier& id);
  static std::shared_ptr<GpuTexture> ResolveShared(const RenderTargetIdentifier& id);

  static DrawStats& stats();
};

}  // namespace brio::engine::detail
