#pragma once
// CommandBuffer: a list of render commands that a render context executes in
// order (RenderContext::ExecuteCommandBuffer). Recording changes nothing on
// the device. A buffer is reused: Clear() empties it and keeps its storage.
//
// Materials and meshes named by commands must live until the buffer has
// been executed.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include <brio/engine/math/color.h>
#include <brio/engine/math/matrix4.h>
#include <brio/engine/math/vector4.h>
#include <brio/engine/render/render_texture.h>
#include <brio/engine/render/shader_properties.h>
#include <brio/engine/math/rect.h>

namespace brio::engine {

class Material;
class Mesh;

// A texture to draw into or sample: a property id (a temporary target taken
// under that id, or the global texture of that name), a texture, or the
// current camera's own target.
struct RenderTargetIdentifier {
  enum class Kind : uint8_t { None, Property, Texture, CameraTarget };
  Kind kind = Kind::None;
  int32_t propertyId = -1;
  std::shared_ptr<GpuTexture> texture;

  RenderTargetIdentifier() = default;
  RenderTargetIdentifier(int32_t id) : kind(Kind::Property), propertyId(id) {}  // NOLINT: ids convert
  template <class T>
    requires std::is_base_of_v<GpuTexture, T>
  RenderTargetIdentifier(std::shared_ptr<T> t) : kind(Kind::Texture), texture(std::move(t)) {}  // NOLINT
  static RenderTargetIdentifier CameraTarget() {
    RenderTargetIdentifier id;
    id.kind = Kind::CameraTarget;
    return id;
  }
  bool operator==(const RenderTargetIdentifier&) const = default;
};

// What happens to a target's contents when it is bound, and after drawing.
enum class LoadAction : uint8_t { Load, DontCare, Clear };
enum class StoreAction : uint8_t { Store, DontCare };

namespace commands {
struct SetRenderTarget {
  RenderTargetIdentifier color;
  LoadAction colorLoad;
  StoreAction colorStore;
  RenderTargetIdentifier depth;  // None: the colour target's own depth buffer
  LoadAction depthLoad;
  StoreAction depthStore;
};
struct ClearRenderTarget {
  bool depth;
  bool color;
  Color value;
};
struct SetGlobal {
  int32_t id;
  ShaderValue value;
};
struct SetGlobalTexture {
  int32_t id;
  RenderTargetIdentifier texture;
};
struct SetKeyword {
  int32_t keyword;
  bool enabled;
};
struct GetTemporary {
  int32_t id;
  RenderTextureDescriptor descriptor;
};
struct ReleaseTemporary {
  int32_t id;
};
struct DrawProcedural {
  Matrix4 matrix;
  Material* material;
  int32_t pass;
  int32_t vertexCount;
};
struct DrawMesh {
  Mesh* mesh;
  Matrix4 matrix;
  Material* material;
  int32_t subMesh;
  int32_t pass;
};
struct Blit {
  RenderTargetIdentifier source;
  RenderTargetIdentifier destination;
  Material* material;
  int32_t pass;
};
struct CopyTexture {
  RenderTargetIdentifier source;
  RenderTargetIdentifier destination;
};
struct SetViewport {
  Rect pixels;
};
struct SetViewProjection {
  Matrix4 view;
  Matrix4 projection;
};
struct SetInvertCulling {
  bool invert;
};
struct Sample {
  std::string name;
  bool begin;
};
}  // namespace commands

using Command =
    std::variant<commands::SetRenderTarget, commands::ClearRenderTarget, commands::SetGlobal, commands::SetGlobalTexture,
                 commands::SetKeyword, commands::GetTemporary, commands::ReleaseTemporary, commands::DrawProcedural,
                 commands::DrawMesh, commands::Blit, commands::CopyTexture, commands::SetViewport,
                 commands::SetViewProjection, commands::SetInvertCulling, commands::Sample>;

class CommandBuffer {
 public:
  // The shader property a material-less Blit reads its source from, and a
  // material Blit sets before drawing.
  static constexpr std::string_view kBlitSourceName = "_BlitTexture";

  explicit CommandBuffer(std::string name = "") : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  const std::vector<Command>& commands() const { return commands_; }
  void Clear() { commands_.clear(); }

  // Binds colour and depth targets (depth None: the colour target's own).
  void SetRenderTarget(RenderTargetIdentifier color, LoadAction load = LoadAction::Load,
                       StoreAction store = StoreAction::Store);
  void SetRenderTarget(RenderTargetIdentifier color, LoadAction colorLoad, StoreAction colorStore,
                       RenderTargetIdentifier depth, LoadAction depthLoad, StoreAction depthStore);
  // Clears the bound targets inside the viewport (depth to the far plane).
  void ClearRenderTarget(bool depth, bool color, Color value);

  void SetGlobalFloat(int32_t id, float value) { Add(commands::SetGlobal{id, value}); }
  void SetGlobalInt(int32_t id, int32_t value) { Add(commands::SetGlobal{id, static_cast<float>(value)}); }
  void SetGlobalVector(int32_t id, Vector4 value) { Add(commands::SetGlobal{id, value}); }
  void SetGlobalMatrix(int32_t id, const Matrix4& value) { Add(commands::SetGlobal{id, value}); }
  void SetGlobalVectorArray(int32_t id, std::vector<Vector4> values) { Add(commands::SetGlobal{id, std::move(values)}); }
  void SetGlobalMatrixArray(int32_t id, std::vector<Matrix4> values) { Add(commands::SetGlobal{id, std::move(values)}); }
  void SetGlobalTexture(int32_t id, RenderTargetIdentifier texture) { Add(commands::SetGlobalTexture{id, std::move(texture)}); }
  void EnableShaderKeyword(std::string_view keyword);
  void DisableShaderKeyword(std::string_view keyword);

  // Takes a pooled render texture under a property id; it is the global
  // texture of that name until released. Taking an id that is held releases
  // the earlier target first.
  void GetTemporaryRT(int32_t id, const RenderTextureDescriptor& descriptor) {
    Add(commands::GetTemporary{id, descriptor});
  }
  void ReleaseTemporaryRT(int32_t id) { Add(commands::ReleaseTemporary{id}); }

  // Draws `vertexCount` vertices without a mesh (the shader makes them from
  // gl_VertexID): 3 gives a full-screen triangle.
  void DrawProcedural(const Matrix4& matrix, Material& material, int32_t pass, int32_t vertexCount) {
    Add(commands::DrawProcedural{matrix, &material, pass, vertexCount});
  }
  void DrawMesh(Mesh& mesh, const Matrix4& matrix, Material& material, int32_t subMesh = 0, int32_t pass = 0) {
    Add(commands::DrawMesh{&mesh, matrix, &material, subMesh, pass});
  }
  // Copies source into destination: scaled with bilinear filtering without a
  // material, else as a full-screen triangle of the material's pass reading
  // the source as _BlitTexture. Leaves destination bound.
  void Blit(RenderTargetIdentifier source, RenderTargetIdentifier destination, Material* material = nullptr,
            int32_t pass = 0) {
    Add(commands::Blit{std::move(source), std::move(destination), material, pass});
  }
  // An exact copy between textures of one size and format (the smaller
  // size where they differ).
  void CopyTexture(RenderTargetIdentifier source, RenderTargetIdentifier destination) {
    Add(commands::CopyTexture{std::move(source), std::move(destination)});
  }
  void SetViewport(Rect pixels) { Add(commands::SetViewport{pixels}); }
  void SetViewProjectionMatrices(const Matrix4& view, const Matrix4& projection) {
    Add(commands::SetViewProjection{view, projection});
  }
  // Swaps front and back faces (mirrored views).
  void SetInvertCulling(bool invert) { Add(commands::SetInvertCulling{invert}); }
  // Profiling labels around the commands between them.
  void BeginSample(std::string name) { Add(commands::Sample{std::move(name), true}); }
  void EndSample(std::string name) { Add(commands::Sample{std::move(name), false}); }

 private:
  void Add(Command command) { commands_.push_back(std::move(command)); }

  std::string name_;
  std::vector<Command> commands_;
};

}  // namespace brio::engine
