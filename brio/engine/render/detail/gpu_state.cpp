/*
 * Mirrors the GL context's state and issues the draw calls, skipping GL calls whose effect is
 * already in place. One State, reached through S(), is shared by the functions here; Open has to
 * fill it before anything is drawn, and Close empties it. BindTargets picks a framebuffer and
 * viewport, then a draw goes through Prepare, which turns keywords into a program variant, applies
 * fixed-function state and uploads uniforms before the vertices are submitted. The caches compare
 * addresses, versions and GL names, so a target or vertex array that goes away has to be reported
 * through Forget or ForgetVertexArray before its address or name is reused.
 */
#include <brio/engine/render/detail/gpu_state.h>

#include <map>
#include <memory>

#include <brio/engine/render/detail/gl.h>
#include <brio/engine/render/detail/shader_program.h>
#include <brio/engine/render/material.h>
#include <brio/engine/render/mesh.h>
#include <brio/engine/render/render_device.h>
#include <brio/engine/render/render_texture.h>
#include <brio/engine/render/shader_globals.h>
#include <brio/engine/render/temporary_targets.h>
#include <brio/engine/render/texture_2d.h>

namespace brio::engine::detail {
namespace {

struct State {
  RenderTexture* color = nullptr;
  // Equals color when the colour target brings its own depth buffer, so a null here means that
  // there is no depth to clear or mark.
  RenderTexture* depth = nullptr;
  RenderTexture* cameraTarget = nullptr;
  Rect viewport{0, 0, 1, 1};
  // Framebuffers that pair one target's colour with another's depth.
  std::map<std::pair<const RenderTexture*, const RenderTexture*>, GLuint> pairs;
  // The core profile draws nothing without a bound vertex array, so draws that have no vertex
  // buffers bind this one.
  GLuint emptyVertexArray = 0;
  // Stands in for a sampler's texture when there is none, or when the texture is currently a draw
  // target.
  std::shared_ptr<Texture2D> white;
  bool invertCulling = false;
  // Fixed-function state as last set (-1: unknown).
  int blendSrc = -1, blendDst = -1, depthWrite = -1, depthFunc = -1, cull = -1;
  // What the last draw uploaded, so that runs of one material upload once.
  GLuint program = 0;
  const Material* material = nullptr;
  uint64_t materialVersion = 0;
  uint64_t globalsVersion = 0;
  // Counts target binds: textures sampled before may have been redrawn.
  uint64_t textureEpoch = 0;
  // The bound vertex array, 0 when none is. Changing targets leaves it valid, since the binding
  // does not depend on the framebuffer.
  GLuint vertexArray = 0;
  // Cached keyword masks of the last material.
  const Material* maskMaterial = nullptr;
  const Shader* maskShader = nullptr;
  uint64_t maskMaterialVersion = 0, maskGlobalVersion = 0, mask = 0;
  // The program of the last draw's shader, pass and keyword mask.
  const Shader* lastShader = nullptr;
  int32_t lastPass = -1;
  uint64_t lastMask = 0;
  const ShaderProgram* lastProgram = nullptr;
  DrawStats stats;
};

// Built on first use and alive until the process ends, so the GL objects it holds must be released
// by Close and not by its destructor.
State& S() {
  static State state;
  return state;
}

// Makes the next draw look up its program, bind it and run UploadMaterial again. The epoch bump
// also reaches programs that are not in use now: each compares it with the epoch of its own last
// upload.
void ForgetUploads() {
  S().program = 0;
  S().lastProgram = nullptr;
  S().material = nullptr;
  ++S().textureEpoch;
}

GLenum GlBlend(BlendFactor f) {
  switch (f) {
    case BlendFactor::Zero: return GL_ZERO;
    case BlendFactor::One: return GL_ONE;
    case BlendFactor::DstColor: return GL_DST_COLOR;
    case BlendFactor::SrcColor: return GL_SRC_COLOR;
    case BlendFactor::OneMinusDstColor: return GL_ONE_MINUS_DST_COLOR;
    case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::DstAlpha: return GL_DST_ALPHA;
    case BlendFactor::OneMinusDstAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case BlendFactor::SrcAlphaSaturate: return GL_SRC_ALPHA_SATURATE;
    case BlendFactor::OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
  }
  return GL_ONE;
}

GLenum GlCompare(CompareFunction f) {
  static const GLenum table[] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
  // There is no range check: the enumerators have to run from 0 to 7 in the order of this table.
  return table[static_cast<int>(f)];
}

// A negative property id means a fixed factor. Otherwise the material's value wins over the global
// one, and the fixed factor is the fallback when neither is set or the number is out of range.
// Fractions are cut off: 5.9 selects factor 5, while 11 falls back.
BlendFactor ReadBlend(const BlendSource& source, const Material& material) {
  if (source.propertyId < 0) return source.factor;
  const float* value = material.properties().Get<float>(source.propertyId);
  if (value == nullptr) value = ShaderGlobals::properties().Get<float>(source.propertyId);
  if (value == nullptr) return source.factor;
  int number = static_cast<int>(*value);
  return number >= 0 && number <= 10 ? static_cast<BlendFactor>(number) : source.factor;
}

// Each group of state is compared with its last set value, and GL is called only on a difference.
// The initial -1 matches no real value, so the first draw after Open sets each group.
void ApplyState(const RenderState& state, const Material& material) {
  State& s = S();
  int src = static_cast<int>(ReadBlend(state.srcBlend, material));
  int dst = static_cast<int>(ReadBlend(state.dstBlend, material));
  if (src != s.blendSrc || dst != s.blendDst) {
    // One and Zero give source * 1 + destination * 0, which is the plain source, so blending can
    // be off. The pair is still recorded, and the next different pair turns blending on again.
    if (src == static_cast<int>(BlendFactor::One) && dst == static_cast<int>(BlendFactor::Zero)) {
      glDisable(GL_BLEND);
    } else {
      glEnable(GL_BLEND);
      glBlendFunc(GlBlend(static_cast<BlendFactor>(src)), GlBlend(static_cast<BlendFactor>(dst)));
    }
    s.blendSrc = src;
    s.blendDst = dst;
  }
  int write = state.depthWrite ? 1 : 0;
  if (write != s.depthWrite) {
    glDepthMask(write ? GL_TRUE : GL_FALSE);
    s.depthWrite = write;
  }
  int func = static_cast<int>(state.depthTest);
  if (func != s.depthFunc) {
    glDepthFunc(GlCompare(state.depthTest));
    s.depthFunc = func;
  }
  CullMode mode = state.cull;
  // Swapping the culled side makes up for a mirrored view, which reverses the winding of triangles
  // on screen. Off has no side to swap and stays as it is.
  if (s.invertCulling && mode != CullMode::Off) mode = mode == CullMode::Back ? CullMode::Front : CullMode::Back;
  int cull = static_cast<int>(mode);
  if (cull != s.cull) {
    if (mode == CullMode::Off) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glCullFace(mode == CullMode::Back ? GL_BACK : GL_FRONT);
    }
    s.cull = cull;
  }
}

// Bit i is set when the shader's i-th keyword is enabled globally or on the material. With three
// keywords, the second on globally and the third on the material, the mask is 2 + 4 = 6. A 64-bit
// mask has room for 64 keywords per shader.
uint64_t KeywordMask(const Shader& shader, const Material& material) {
  State& s = S();
  // The cached mask holds only while shader, material and both keyword versions are unchanged;
  // leaving one out would select a stale variant after a keyword is toggled.
  if (s.maskMaterial == &material && s.maskShader == &shader && s.maskMaterialVersion == material.keywordVersion() &&
      s.maskGlobalVersion == ShaderGlobals::keywordVersion()) {
    return s.mask;
  }
  uint64_t mask = 0;
  const auto& ids = shader.keywordIds();
  const auto& own = material.keywords();
  for (size_t i = 0; i < ids.size(); ++i) {
    // The binary search needs the material's keyword ids in ascending order.
    if (ShaderGlobals::IsKeywordEnabled(ids[i]) || std::binary_search(own.begin(), own.end(), ids[i])) mask |= 1ull << i;
  }
  s.maskMaterial = &material;
  s.maskShader = &shader;
  s.maskMaterialVersion = material.keywordVersion();
  s.maskGlobalVersion = ShaderGlobals::keywordVersion();
  s.mask = mask;
  return mask;
}

// The uniform's GLSL type decides how many floats are read, up to 16 for a matrix, so the caller
// must supply at least that many. Types without a case are left untouched.
void UploadFloats(const ProgramUniform& u, GLuint program, const float* values) {
  switch (u.type) {
    case GL_FLOAT: glProgramUniform1fv(program, u.location, 1, values); break;
    case GL_FLOAT_VEC2: glProgramUniform2fv(program, u.location, 1, values); break;
    case GL_FLOAT_VEC3: glProgramUniform3fv(program, u.location, 1, values); break;
    case GL_FLOAT_VEC4: glProgramUniform4fv(program, u.location, 1, values); break;
    // GL_TRUE transposes on upload: the engine stores matrices row by row, while GLSL keeps them
    // by column.
    case GL_FLOAT_MAT4: glProgramUniformMatrix4fv(program, u.location, 1, GL_TRUE, values); break;
    case GL_INT: glProgramUniform1i(program, u.location, static_cast<GLint>(values[0])); break;
    default: break;
  }
}

// The stored value and the uniform may differ in shape. Single values go through UploadFloats,
// which converts by the uniform's type; arrays are uploaded only when the element type matches
// exactly.
void UploadValue(const ProgramUniform& u, GLuint program, const ShaderValue& value) {
  if (const auto* f = std::get_if<float>(&value)) {
    // Padding to 16 floats keeps the read in bounds for any uniform type. A float 0.5 fed to a
    // vec4 arrives as (0.5, 0, 0, 0).
    float v[16] = {*f};
    UploadFloats(u, program, v);
  } else if (const auto* v = std::get_if<Vector4>(&value)) {
    float a[16] = {v->x, v->y, v->z, v->w};
    UploadFloats(u, program, a);
  } else if (const auto* m = std::get_if<Matrix4>(&value)) {
    UploadFloats(u, program, &m->m[0][0]);
  } else if (const auto* vs = std::get_if<std::vector<Vector4>>(&value)) {
    // Clamped to the shorter of the two arrays: ten vectors for a uniform of four write four, and
    // two vectors leave the last two elements as they were.
    GLsizei n = static_cast<GLsizei>(std::min<size_t>(vs->size(), static_cast<size_t>(u.count)));
    if (n > 0 && u.type == GL_FLOAT_VEC4) glProgramUniform4fv(program, u.location, n, &(*vs)[0].x);
  } else if (const auto* ms = std::get_if<std::vector<Matrix4>>(&value)) {
    GLsizei n = static_cast<GLsizei>(std::min<size_t>(ms->size(), static_cast<size_t>(u.count)));
    if (n > 0 && u.type == GL_FLOAT_MAT4) glProgramUniformMatrix4fv(program, u.location, n, GL_TRUE, &(*ms)[0].m[0][0]);
  }
}

// Uploads what changed since this program's last draw: every value when
// the globals changed, else those whose source differs (another material's
// value, a global, a default) or belongs to a material that was edited.
// Texture units are shared by all programs, so textures are bound again
// whenever the program or the bound targets changed.
void UploadMaterial(const ShaderProgram& program, const Material& material, bool rebindTextures) {
  State& s = S();
  const ShaderProperties& own = material.properties();
  const ShaderProperties& globals = ShaderGlobals::properties();
  ShaderProgram::Uploaded& last = program.uploaded();
  const auto& uniforms = program.uniforms();
  last.sources.resize(uniforms.size(), nullptr);
  // A global edited in place can keep its address, so comparing sources would miss the change. A
  // new globals version therefore marks each uniform of the program as stale.
  const bool allStale = last.globalsVersion != globals.version();
  // A material's values are only trusted for the material that set them,
  // unedited since; a global's for as long as the globals are unchanged.
  const bool sameMaterial = last.materialId == material.instanceId() && last.materialVersion == own.version();
  // The epoch moves on when targets are bound, so a sampler that was given white while its texture
  // was a target gets the real texture once that target is unbound.
  rebindTextures = rebindTextures || last.textureEpoch != s.textureEpoch;
  for (size_t i = 0; i < uniforms.size(); ++i) {
    const ProgramUniform& u = uniforms[i];
    const ShaderValue* value = own.Find(u.propertyId);
    const bool fromMaterial = value != nullptr;
    if (value == nullptr) value = globals.Find(u.propertyId);
    // The uniform's own address stands for "default". If material A set a value and material B
    // lacks it, the source changes from A's value to this address, and the default is written over
    // A's leftover.
    const void* source = value != nullptr ? static_cast<const void*>(value) : static_cast<const void*>(&u);
    const bool texture = u.textureUnit >= 0;
    // An unchanged address is not enough for a material's value, because it may have been edited
    // in place or belong to another material; the id and version settle that.
    const bool same = source == last.sources[i] && !allStale && (!fromMaterial || sameMaterial);
    // Numeric uniforms are stored in the program and survive a program switch, so they can be
    // skipped here. Texture units belong to the context and may hold another program's textures.
    if (same && !(texture && rebindTextures)) continue;
    last.sources[i] = source;
    if (texture) {
      GpuTexture* bound = nullptr;
      if (value != nullptr) {
        if (const auto* t = std::get_if<std::shared_ptr<GpuTexture>>(value)) bound = t->get();
      }
      // A target bound for drawing cannot be sampled; such a read gets white.
      if (bound == s.color || bound == s.depth) bound = nullptr;
      GLuint name = bound != nullptr ? bound->SampleName() : 0;
      // A sample name of 0 would unbind the unit, so it is replaced by the white texture.
      if (name == 0) name = s.white->SampleName();
      glBindTextureUnit(static_cast<GLuint>(u.textureUnit), name);
    } else if (value != nullptr) {
      UploadValue(u, program.name(), *value);
    } else if (!u.defaults.empty()) {
      UploadFloats(u, program.name(), u.defaults.data());
    }
  }
  last.globalsVersion = globals.version();
  last.materialId = material.instanceId();
  last.materialVersion = own.version();
  last.textureEpoch = s.textureEpoch;
}

// Selects program, state and uniforms for a draw; false when it cannot draw.
bool Prepare(const Matrix4& matrix, Material& material, int32_t pass) {
  State& s = S();
  Shader& shader = *material.shader();
  if (pass < 0 || static_cast<size_t>(pass) >= shader.passCount()) return false;
  const uint64_t mask = KeywordMask(shader, material);
  // Runs of one shader pass and variant skip the program lookup.
  if (s.lastShader != &shader || s.lastPass != pass || s.lastMask != mask || s.lastProgram == nullptr) {
    // The pointer is kept between draws, so it counts on the shader keeping its compiled variants
    // in place.
    s.lastProgram = &shader.Program(static_cast<size_t>(pass), mask);
    s.lastShader = &shader;
    s.lastPass = pass;
    s.lastMask = mask;
  }
  const ShaderProgram& program = *s.lastProgram;
  if (!program.ok()) return false;
  ApplyState(shader.pass(static_cast<size_t>(pass)).state, material);
  bool newProgram = program.name() != s.program;
  if (newProgram) {
    glUseProgram(program.name());
    s.program = program.name();
    ++s.stats.programBinds;
  }
  uint64_t globalsVersion = ShaderGlobals::properties().version();
  // A new program needs a visit even for the same material, since each program holds its own
  // uniform values. UploadMaterial then sorts out which of them really differ.
  if (newProgram || s.material != &material || s.materialVersion != material.properties().version() ||
      s.globalsVersion != globalsVersion) {
    UploadMaterial(program, material, newProgram);
    s.material = &material;
    s.materialVersion = material.properties().version();
    s.globalsVersion = globalsVersion;
    ++s.stats.materialUploads;
  }
  // The object matrices change from draw to draw, so they bypass the material cache. A location of
  // -1 means that the program does not use the matrix.
  if (program.objectToWorld() >= 0) glProgramUniformMatrix4fv(program.name(), program.objectToWorld(), 1, GL_TRUE, &matrix.m[0][0]);
  if (program.worldToObject() >= 0) {
    // The inverse is computed only for programs that read it. A matrix without one, such as a
    // scale of zero on an axis, falls back to identity so that the draw still goes ahead.
    Matrix4 inverse = Matrix4::Inverse(matrix).value_or(Matrix4::identity());
    glProgramUniformMatrix4fv(program.name(), program.worldToObject(), 1, GL_TRUE, &inverse.m[0][0]);
  }
  return true;
}

void MarkTargetsDrawn() {
  if (S().color != nullptr) S().color->MarkDrawn();
  if (S().depth != nullptr) S().depth->MarkDrawn();
}

// Framebuffers are created once per ordered pair of colour and depth and then reused. The key is
// made of addresses, so Forget must drop a pair before either target dies; otherwise a new target
// at the same address would find the old framebuffer.
GLuint PairFramebuffer(RenderTexture& color, RenderTexture& depth) {
  State& s = S();
  auto key = std::make_pair(static_cast<const RenderTexture*>(&color), static_cast<const RenderTexture*>(&depth));
  auto found = s.pairs.find(key);
  if (found != s.pairs.end()) return found->second;
  GLuint framebuffer = 0;
  glCreateFramebuffers(1, &framebuffer);
  RenderTexture::Attachment c = color.ColorAttachment();
  RenderTexture::Attachment d = depth.DepthAttachment();
  // An attachment can be a renderbuffer or a texture, and GL has a separate call for each.
  // Textures are attached at mip level 0.
  if (c.renderbuffer) {
    glNamedFramebufferRenderbuffer(framebuffer, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, c.name);
  } else {
    glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, c.name, 0);
  }
  if (d.renderbuffer) {
    glNamedFramebufferRenderbuffer(framebuffer, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, d.name);
  } else {
    glNamedFramebufferTexture(framebuffer, GL_DEPTH_ATTACHMENT, d.name, 0);
  }
  s.pairs.emplace(key, framebuffer);
  return framebuffer;
}

}  // namespace

void GpuState::Open() {
  State& s = S();
  // Starting from a fresh State sets the cached values to unknown, to suit a context whose state
  // has not been set here yet. It has to come before the objects below are created, or it would
  // drop them.
  s = State{};
  glCreateVertexArrays(1, &s.emptyVertexArray);
  glEnable(GL_FRAMEBUFFER_SRGB);
  // The depth test stays on and ApplyState only changes its function, because GL writes no depth
  // while the test is disabled. A pass that ignores depth uses the Always function.
  glEnable(GL_DEPTH_TEST);
  // Front faces are wound clockwise as the viewer sees them.
  glFrontFace(GL_CW);
  s.white = Texture2D::Solid(1, 1, 1.0f, 1.0f, 1.0f, 1.0f);
  s.white->set_name("White");
}

// The GL objects are deleted before the reset, which would otherwise lose their names. The context
// must still be current.
void GpuState::Close() {
  State& s = S();
  for (auto& [key, framebuffer] : s.pairs) glDeleteFramebuffers(1, &framebuffer);
  if (s.emptyVertexArray != 0) glDeleteVertexArrays(1, &s.emptyVertexArray);
  s.white.reset();
  s = State{};
}

void GpuState::Forget(const RenderTexture& texture) {
  State& s = S();
  // A target may be in several pairs, as colour in one and as depth in another, so the whole map
  // is searched. erase returns the next iterator, which keeps the loop valid.
  for (auto it = s.pairs.begin(); it != s.pairs.end();) {
    if (it->first.first == &texture || it->first.second == &texture) {
      glDeleteFramebuffers(1, &it->second);
      it = s.pairs.erase(it);
    } else {
      ++it;
    }
  }
  if (s.color == &texture) s.color = nullptr;
  if (s.depth == &texture) s.depth = nullptr;
  if (s.cameraTarget == &texture) s.cameraTarget = nullptr;
}

// Normalises the arguments first: the same target passed twice counts as one with its own depth,
// and a lone depth target passed as colour moves to the depth slot. Framebuffer 0 is bound when
// both are null.
void GpuState::BindTargets(RenderTexture* color, RenderTexture* depth) {
  State& s = S();
  if (color != nullptr && depth == color) depth = nullptr;
  if (color != nullptr && color->isDepth() && depth == nullptr) std::swap(color, depth);
  GLuint framebuffer = 0;
  if (color != nullptr && depth != nullptr) {
    framebuffer = PairFramebuffer(*color, *depth);
  } else if (color != nullptr) {
    framebuffer = color->Framebuffer();
  } else if (depth != nullptr) {
    framebuffer = depth->Framebuffer();
  }
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  s.color = color;
  // Records the colour target's own depth buffer as the bound depth, so that Clear, the sampling
  // check and the draw marks cover it too.
  s.depth = depth != nullptr ? depth : (color != nullptr && color->hasDepth() ? color : nullptr);
  RenderTexture* sized = color != nullptr ? color : depth;
  SetViewport(sized != nullptr ? Rect{0, 0, static_cast<float>(sized->width()), static_cast<float>(sized->height())}
                               : Rect{0, 0, 1, 1});
  ForgetUploads();  // textures sampled before may be the new targets
}

RenderTexture* GpuState::boundColor() { return S().color; }
RenderTexture* GpuState::boundDepth() { return S().depth; }

// GL receives whole pixels with fractions cut off, while the stored rectangle keeps them for
// viewport() and Clear.
void GpuState::SetViewport(Rect p) {
  S().viewport = p;
  glViewport(static_cast<GLint>(p.x), static_cast<GLint>(p.y), static_cast<GLsizei>(p.width), static_cast<GLsizei>(p.height));
}

Rect GpuState::viewport() { return S().viewport; }

void GpuState::Clear(bool depth, bool color, Color value) {
  State& s = S();
  const Rect& p = s.viewport;
  // GL clears ignore the viewport, so the scissor confines them to it. It is switched off again at
  // the end because draws and blits would be clipped as well.
  glEnable(GL_SCISSOR_TEST);
  glScissor(static_cast<GLint>(p.x), static_cast<GLint>(p.y), static_cast<GLsizei>(p.width), static_cast<GLsizei>(p.height));
  if (color && s.color != nullptr) {
    const float rgba[4] = {value.r, value.g, value.b, value.a};
    glClearBufferfv(GL_COLOR, 0, rgba);
    s.color->MarkDrawn();
  }
  if (depth && s.depth != nullptr) {
    // A depth clear obeys the depth mask and would do nothing after a pass that turned writes off.
    // Recording the new mask lets the next such pass turn them off again.
    glDepthMask(GL_TRUE);
    s.depthWrite = 1;
    const float far = 1.0f;
    glClearBufferfv(GL_DEPTH, 0, &far);
    s.depth->MarkDrawn();
  }
  glDisable(GL_SCISSOR_TEST);
}

void GpuState::SetInvertCulling(bool invert) {
  if (S().invertCulling == invert) return;
  S().invertCulling = invert;
  // The cached side was chosen under the old setting; marking it unknown makes the next draw set
  // it again.
  S().cull = -1;
}

void GpuState::SetViewProjection(const Matrix4& view, const Matrix4& projection) {
  static const int32_t v = ShaderProperty::ToId("brio_MatrixV");
  static const int32_t p = ShaderProperty::ToId("brio_MatrixP");
  static const int32_t vp = ShaderProperty::ToId("brio_MatrixVP");
  static const int32_t inverse = ShaderProperty::ToId("brio_MatrixInvVP");
  static const int32_t position = ShaderProperty::ToId("_WorldSpaceCameraPos");
  ShaderProperties& globals = ShaderGlobals::properties();
  // Vectors are columns, so the view applies first and the projection second.
  Matrix4 viewProjection = projection * view;
  globals.SetMatrix(v, view);
  globals.SetMatrix(p, projection);
  globals.SetMatrix(vp, viewProjection);
  globals.SetMatrix(inverse, Matrix4::Inverse(viewProjection).value_or(Matrix4::identity()));
  Matrix4 cameraToWorld = Matrix4::Inverse(view).value_or(Matrix4::identity());
  // The fourth column of the camera-to-world matrix is its translation, which is the camera's
  // position in world space.
  globals.SetVector(position, Vector4::From(cameraToWorld.Column3(3), 1.0f));
}

void GpuState::DrawMesh(Mesh& mesh, size_t subMesh, const Matrix4& matrix, Material& material, int32_t pass) {
  if (subMesh >= mesh.subMeshCount() || !Prepare(matrix, material, pass)) return;
  uint32_t vertexArray = mesh.VertexArray();
  if (vertexArray == 0) return;
  if (vertexArray != S().vertexArray) {
    glBindVertexArray(vertexArray);
    S().vertexArray = vertexArray;
  }
  Mesh::Range range = mesh.range(subMesh);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.count), GL_UNSIGNED_INT,
                 reinterpret_cast<const void*>(static_cast<uintptr_t>(range.first) * sizeof(uint32_t)));
  ++S().stats.drawCalls;
  MarkTargetsDrawn();
}

void GpuState::DrawProcedural(const Matrix4& matrix, Material& material, int32_t pass, int32_t vertexCount) {
  if (vertexCount <= 0 || !Prepare(matrix, material, pass)) return;
  // The vertex shader has to derive its positions without vertex buffers, for instance from
  // gl_VertexID. Each three vertices form a triangle and leftovers are ignored: 7 vertices draw
  // two.
  if (S().vertexArray != S().emptyVertexArray) {
    glBindVertexArray(S().emptyVertexArray);
    S().vertexArray = S().emptyVertexArray;
  }
  glDrawArrays(GL_TRIANGLES, 0, vertexCount);
  ++S().stats.drawCalls;
  MarkTargetsDrawn();
}

// GL reuses deleted names. If the old name stayed cached, a new mesh given the same number would
// skip its bind and draw with no vertex array bound.
void GpuState::ForgetVertexArray(uint32_t name) {
  if (S().vertexArray == name) S().vertexArray = 0;
}

void GpuState::BlitFramebuffers(uint32_t source, uint32_t destination, int32_t width, int32_t height, uint32_t mask) {
  // Source and destination are named directly, so the bound draw framebuffer stays as it was.
  // Nearest filtering is the one GL allows when the mask includes depth.
  glBlitNamedFramebuffer(source, destination, 0, 0, width, height, 0, 0, width, height, mask, GL_NEAREST);
}

void GpuState::set_cameraTarget(RenderTexture* target) { S().cameraTarget = target; }

GpuTexture* GpuState::Resolve(const RenderTargetIdentifier& id) {
  switch (id.kind) {
    case RenderTargetIdentifier::Kind::None: return nullptr;
    case RenderTargetIdentifier::Kind::Texture: return id.texture.get();
    case RenderTargetIdentifier::Kind::CameraTarget: return S().cameraTarget;
    case RenderTargetIdentifier::Kind::Property: {
      // A temporary target hides a global texture with the same property id.
      if (RenderTexture* temporary = TemporaryTargets::Find(id.propertyId)) return temporary;
      const auto* global = ShaderGlobals::properties().Get<std::shared_ptr<GpuTexture>>(id.propertyId);
      return global != nullptr ? global->get() : nullptr;
    }
  }
  return nullptr;
}

// Follows the same lookup order as Resolve, but the result shares ownership where there is an
// owner to share with.
std::shared_ptr<GpuTexture> GpuState::ResolveShared(const RenderTargetIdentifier& id) {
  switch (id.kind) {
    case RenderTargetIdentifier::Kind::Texture: return id.texture;
    case RenderTargetIdentifier::Kind::Property: {
      if (auto temporary = TemporaryTargets::FindShared(id.propertyId)) return temporary;
      const auto* global = ShaderGlobals::properties().Get<std::shared_ptr<GpuTexture>>(id.propertyId);
      return global != nullptr ? *global : nullptr;
    }
    case RenderTargetIdentifier::Kind::CameraTarget: {
      // The camera target is owned by its camera or the device; lend it
      // without ownership.
      RenderTexture* target = S().cameraTarget;
      // The aliasing constructor with an empty owner yields a pointer that keeps nothing alive, so
      // the caller must not hold it longer than the target exists.
      return target != nullptr ? std::shared_ptr<GpuTexture>(std::shared_ptr<GpuTexture>{}, target) : nullptr;
    }
    case RenderTargetIdentifier::Kind::None: return nullptr;
  }
  return nullptr;
}

DrawStats& GpuState::stats() { return S().stats; }

}  // namespace brio::engine::detail
