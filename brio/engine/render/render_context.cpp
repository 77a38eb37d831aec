/*
 * Carries out a frame's rendering: culls into reusable stores, sets up a camera's matrices and
 * globals, draws filtered and sorted renderers, and replays command buffers. BeginFrame frees the
 * stores for reuse, Cull hands out one per call, and DrawRenderers reads its result. Drawing goes
 * through GpuState, whose targets, viewport and matrices carry over from one call to the next, so
 * camera setup and target commands must precede the draws that rely on them. Shader globals are
 * shared in the same way. Without an open device, the drawing calls return without doing anything.
 */
#include <brio/engine/render/render_context.h>

#include <algorithm>
#include <cmath>

#include <brio/engine/log.h>
#include <brio/engine/render/camera.h>
#include <brio/engine/render/detail/gl.h>
#include <brio/engine/render/detail/gpu_state.h>
#include <brio/engine/render/material.h>
#include <brio/engine/render/mesh.h>
#include <brio/engine/render/mesh_renderer.h>
#include <brio/engine/render/render_device.h>
#include <brio/engine/render/render_settings.h>
#include <brio/engine/render/shader_globals.h>
#include <brio/engine/render/temporary_targets.h>

namespace brio::engine {

using detail::GpuState;

// One sub-mesh to be drawn with one material pass. It borrows the visible renderer and the
// material, so items are valid only while the culling result and the materials live; DrawRenderers
// rebuilds the list on each call.
struct RenderContext::DrawItem {
  uint64_t key;  // opaque order: queue, distance bucket, shader, material
  int32_t queue;
  float depth;
  const VisibleRenderer* visible;
  Material* material;
  int32_t subMesh;
  int32_t pass;
  uint32_t order;  // culling order, so that sorting is stable without a buffer
};

namespace {

// The engine's material-less blit: the source read as _BlitTexture.
constexpr std::string_view kBlitShaderText = R"(shader "Hidden/BrioBlit"
pass "" {
  depth_test always
  depth_write off
  cull off
  GLSL
#ifdef BRIO_VERTEX
out vec2 uv;
void main() {
  uv = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  gl_Position = vec4(uv * 2.0 - 1.0, 0.0, 1.0);
}
#endif
#ifdef BRIO_FRAGMENT
in vec2 uv;
uniform sampler2D _BlitTexture;
layout(location = 0) out vec4 brio_Target;
void main() { brio_Target = texture(_BlitTexture, uv); }
#endif
  ENDGLSL
}
)";

// Built on first use and then kept until the program ends, so later blits share one shader.
Material& BlitMaterial() {
  static Material material(Shader::Create("", kBlitShaderText));
  return material;
}

// Gives null for a null texture and for one that cannot be rendered to, so callers need a single
// check.
RenderTexture* AsTarget(GpuTexture* texture) { return dynamic_cast<RenderTexture*>(texture); }

}  // namespace

RenderContext::RenderContext() = default;
RenderContext::~RenderContext() = default;

void RenderContext::BeginFrame() {
  // The stores are kept and overwritten by the next Cull calls, so culling results must not be
  // used beyond the frame that made them.
  storesUsed_ = 0;
  camera_ = nullptr;
}

CullingResults RenderContext::Cull(const CullingParameters& parameters) {
  // Stores are held by pointer, so growing the list does not move those that earlier results of
  // this frame point to.
  if (storesUsed_ == stores_.size()) stores_.push_back(std::make_unique<detail::CullingStore>());
  detail::CullingStore& store = *stores_[storesUsed_++];
  detail::CullInto(parameters, store);
  return CullingResults(&store);
}

void RenderContext::SetupCameraProperties(const Camera& camera) {
  static const int32_t screenParams = ShaderProperty::ToId("_ScreenParams");
  static const int32_t projectionParams = ShaderProperty::ToId("_ProjectionParams");
  camera_ = &camera;
  GpuState::set_cameraTarget(camera.target());
  GpuState::SetViewProjection(camera.worldToCameraMatrix(), camera.projectionMatrix());
  ShaderProperties& globals = ShaderGlobals::properties();
  const auto w = static_cast<float>(camera.pixelWidth());
  const auto h = static_cast<float>(camera.pixelHeight());
  // The last two components are one plus the size of a pixel: a width of 800 gives 1.00125. The
  // max keeps a zero size from dividing by zero.
  globals.SetVector(screenParams, {w, h, 1.0f + 1.0f / std::max(w, 1.0f), 1.0f + 1.0f / std::max(h, 1.0f)});
  globals.SetVector(projectionParams, {1.0f, camera.nearClipPlane, camera.farClipPlane, 1.0f / camera.farClipPlane});
}

void RenderContext::DrawRenderers(const CullingResults& cullingResults, const DrawingSettings& drawing,
                                  const FilteringSettings& filtering) {
  if (!RenderDevice::isOpen() || !cullingResults.valid()) return;
  items_.clear();
  // The near distance divides the depth when distance buckets are formed below, so it must stay
  // above zero. With near 0.5, a depth of 4 is 8 times near, and 2 * log2(8) gives bucket 6; depth
  // 5 also falls into bucket 6, while depth 6 falls into 7.
  const float near = std::max(cullingResults.parameters().nearDistance, 1e-3f);
  for (const VisibleRenderer& visible : cullingResults.visibleRenderers()) {
    const MeshRenderer& renderer = *visible.renderer;
    // Bit i admits layer i, so a mask of 5 passes layers 0 and 2. The cast makes the shift
    // unsigned for the default of -1.
    if (!((static_cast<uint32_t>(filtering.layerMask) >> visible.layer) & 1u)) continue;
    if ((renderer.renderingLayerMask & filtering.renderingLayerMask) == 0) continue;
    // Sub-mesh i pairs with material i; whichever list is longer has its surplus ignored.
    const size_t subMeshes = std::min(renderer.mesh->subMeshCount(), renderer.materials.size());
    for (size_t i = 0; i < subMeshes; ++i) {
      Material* material = renderer.materials[i].get();
      if (material == nullptr) continue;
      // Queue and pass are tested on the renderer's own material, before any override, so an
      // override changes how a draw looks but not whether it is chosen.
      const int32_t queue = material->renderQueue();
      if (queue < filtering.renderQueueRange.lowerBound || queue > filtering.renderQueueRange.upperBound) continue;
      int32_t pass = -1;
      // Stops at the first name the shader has, which makes earlier names win. A shader with none
      // of them is skipped.
      for (size_t n = 0; n < drawing.passNameCount && pass < 0; ++n) pass = material->shader()->FindPass(drawing.passNames[n]);
      if (pass < 0) continue;
      if (drawing.overrideMaterial != nullptr) {
        // The key below is built after this, so with an override all draws share the shader and
        // material bits, and only queue and distance separate them.
        material = drawing.overrideMaterial;
        pass = drawing.overrideMaterialPassIndex;
      }
      // Quantised in half octaves of distance, so that objects at about the
      // same distance sort by material and state changes stay few.
      int32_t bucket = static_cast<int32_t>(2.0f * std::log2(std::max(visible.depth, near) / near));
      // Ids are unique, so their low bits group equal shaders and materials.
      const uint64_t key = (static_cast<uint64_t>(std::clamp(queue, 0, 0xffff)) << 48) |
                           (static_cast<uint64_t>(std::clamp(bucket, 0, 0xff)) << 40) |
                           ((static_cast<uint64_t>(material->shader()->instanceId()) & 0xfffff) << 20) |
                           (static_cast<uint64_t>(material->instanceId()) & 0xfffff);
      // The key holds 16 bits of queue, 8 of distance bucket, 20 of shader and 20 of material,
      // from high to low. Queue 2000 in bucket 6 therefore sorts before queue 2000 in bucket 7,
      // whatever their materials. The list's size before the push serves as the culling order.
      items_.push_back({key, queue, visible.depth, &visible, material, static_cast<int32_t>(i), pass,
                        static_cast<uint32_t>(items_.size())});
    }
  }
  // With no sorting, items stay in the order they were gathered: by visible renderer, then by
  // sub-mesh.
  if (drawing.sorting == SortOrder::Opaque) {
    std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
      // Equal keys are common, as when two objects share a material at a similar distance; the
      // order number settles them the same way each time.
      return a.key != b.key ? a.key < b.key : a.order < b.order;
    });
  } else if (drawing.sorting == SortOrder::Transparent) {
    std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
      if (a.queue != b.queue) return a.queue < b.queue;
      // Farther items come first so that nearer ones blend over them. The exact depth is compared
      // here, not the bucket, because a wrong order would show.
      if (a.depth != b.depth) return a.depth > b.depth;
      return a.order < b.order;
    });
  }
  for (const DrawItem& item : items_) {
    GpuState::DrawMesh(*item.visible->renderer->mesh, static_cast<size_t>(item.subMesh), item.visible->localToWorld,
                       *item.material, item.pass);
  }
}

void RenderContext::DrawSkybox(const Camera&) {
  std::shared_ptr<Material> sky = RenderSettings::skybox();
  if (!sky || !RenderDevice::isOpen()) return;
  // Three vertices without a mesh: the sky's first pass has to place them itself from the vertex
  // number.
  GpuState::DrawProcedural(Matrix4::identity(), *sky, 0, 3);
}

void RenderContext::ExecuteCommandBuffer(const CommandBuffer& buffer) {
  if (!RenderDevice::isOpen()) return;
  // Commands run in recorded order and the buffer is left as it is, so it can be executed again.
  for (const Command& command : buffer.commands()) Execute(command);
}

void RenderContext::Submit() {
  // Sends the queued GL commands on their way without waiting for them to finish.
  if (RenderDevice::isOpen()) glFlush();
}

void RenderContext::Execute(const Command& command) {
  static const int32_t blitSource = ShaderProperty::ToId(CommandBuffer::kBlitSourceName);
  // Picks the branch by the command's type at compile time. A command type without a branch would
  // compile and do nothing, so a new one needs its case here. A return inside the lambda ends only
  // the present command, and the buffer goes on with the next.
  std::visit(
      [&](const auto& c) {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, commands::SetRenderTarget>) {
          // A side that does not resolve to a render texture is passed on as null.
          GpuState::BindTargets(AsTarget(GpuState::Resolve(c.color)), AsTarget(GpuState::Resolve(c.depth)));
        } else if constexpr (std::is_same_v<T, commands::ClearRenderTarget>) {
          GpuState::Clear(c.depth, c.color, c.value);
        } else if constexpr (std::is_same_v<T, commands::SetGlobal>) {
          ShaderProperties& globals = ShaderGlobals::properties();
          std::visit([&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, float>) globals.SetFloat(c.id, v);
            else if constexpr (std::is_same_v<V, Vector4>) globals.SetVector(c.id, v);
            else if constexpr (std::is_same_v<V, Matrix4>) globals.SetMatrix(c.id, v);
            else if constexpr (std::is_same_v<V, std::vector<Vector4>>) globals.SetVectorArray(c.id, v);
            else if constexpr (std::is_same_v<V, std::vector<Matrix4>>) globals.SetMatrixArray(c.id, v);
            else globals.SetTexture(c.id, v);
          }, c.value);
        } else if constexpr (std::is_same_v<T, commands::SetGlobalTexture>) {
          std::shared_ptr<GpuTexture> texture = GpuState::ResolveShared(c.texture);
          if (texture) {
            ShaderGlobals::properties().SetTexture(c.id, std::move(texture));
          } else {
            // Removing the entry keeps later draws from sampling the texture that was set before.
            ShaderGlobals::properties().Remove(c.id);
          }
        } else if constexpr (std::is_same_v<T, commands::SetKeyword>) {
          if (c.enabled) ShaderGlobals::EnableKeyword(c.keyword); else ShaderGlobals::DisableKeyword(c.keyword);
        } else if constexpr (std::is_same_v<T, commands::GetTemporary>) {
          TemporaryTargets::Get(c.id, c.descriptor);
        } else if constexpr (std::is_same_v<T, commands::ReleaseTemporary>) {
          TemporaryTargets::Release(c.id);
        } else if constexpr (std::is_same_v<T, commands::DrawProcedural>) {
          GpuState::DrawProcedural(c.matrix, *c.material, c.pass, c.vertexCount);
        } else if constexpr (std::is_same_v<T, commands::DrawMesh>) {
          GpuState::DrawMesh(*c.mesh, static_cast<size_t>(c.subMesh), c.matrix, *c.material, c.pass);
        } else if constexpr (std::is_same_v<T, commands::Blit>) {
          // The source is resolved as a shared pointer because the globals keep hold of it after
          // the blit; the destination is needed only during this command.
          std::shared_ptr<GpuTexture> source = GpuState::ResolveShared(c.source);
          RenderTexture* destination = AsTarget(GpuState::Resolve(c.destination));
          if (!source || destination == nullptr) {
            EngineLog::Write(LogType::Warning, "CommandBuffer: a blit without source or destination is skipped");
            return;
          }
          ShaderGlobals::properties().SetTexture(blitSource, std::move(source));
          // The destination stays bound afterwards, so later draws go there until another target
          // is set.
          GpuState::BindTargets(destination, nullptr);
          // The built-in shader turns vertices 0, 1 and 2 into (-1, -1), (3, -1) and (-1, 3), one
          // triangle that covers the whole target.
          GpuState::DrawProcedural(Matrix4::identity(), c.material != nullptr ? *c.material : BlitMaterial(), c.pass, 3);
        } else if constexpr (std::is_same_v<T, commands::CopyTexture>) {
          GpuTexture* source = GpuState::Resolve(c.source);
          RenderTexture* destination = AsTarget(GpuState::Resolve(c.destination));
          if (source == nullptr || destination == nullptr) {
            EngineLog::Write(LogType::Warning, "CommandBuffer: a copy without source or destination is skipped");
            return;
          }
          auto* sourceTarget = AsTarget(source);
          bool sameFormat = sourceTarget == nullptr || (sourceTarget->descriptor().format == destination->descriptor().format);
          if (!sameFormat || destination->samples() > 1) {
            EngineLog::Write(LogType::Warning, "CommandBuffer: textures of different formats or a multisampled "
                                               "destination cannot be copied; the copy is skipped");
            return;
          }
          // Asking for the names first brings both textures up to date before the copy.
          GLuint from = source->SampleName();
          GLuint to = destination->SampleName();
          // Copies level 0 from the origin without scaling, limited to the area both share: 512 x
          // 512 into 256 x 1024 copies 256 x 512.
          glCopyImageSubData(from, GL_TEXTURE_2D, 0, 0, 0, 0, to, GL_TEXTURE_2D, 0, 0, 0, 0,
                             std::min(source->width(), destination->width()),
                             std::min(source->height(), destination->height()), 1);
        } else if constexpr (std::is_same_v<T, commands::SetViewport>) {
          GpuState::SetViewport(c.pixels);
        } else if constexpr (std::is_same_v<T, commands::SetViewProjection>) {
          GpuState::SetViewProjection(c.view, c.projection);
        } else if constexpr (std::is_same_v<T, commands::SetInvertCulling>) {
          GpuState::SetInvertCulling(c.invert);
        } else if constexpr (std::is_same_v<T, commands::Sample>) {
          if (c.begin) {
            // GL keeps these groups on a stack, so each begin needs its end later in the recorded
            // order.
            glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 0, static_cast<GLsizei>(c.name.size()), c.name.c_str());
          } else {
            glPopDebugGroup();
          }
        }
      },
      command);
}

}  // namespace brio::engine
