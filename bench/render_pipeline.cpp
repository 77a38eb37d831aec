// One frame of the render pipeline over 10 000 mesh renderers (200 meshes,
// 50 materials of one lit shader, all in view) at 1280 x 720 on the device
// the machine has (Mesa's software rasteriser here).
//
// CPU: the pipeline's frame (culling every renderer from its transform,
// the passes' command buffers, sorting the renderer list, issuing the
// draws) against the same 10 000 draws issued by a flat loop of OpenGL
// calls over precomputed matrices, sorted by material so that it changes
// program state only when it must: bind the target, clear, and per draw
// the matrix, the vertex array and glDrawElements. Both sides are timed up
// to the last call returning; the device's drawing is then awaited outside
// the timing, so the ratio is ours ÷ baseline in CPU time per frame.
//
// FPS: whole frames through the engine's frame loop, drawing included.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include <brio/engine/frame_loop.h>
#include <brio/engine/render/camera.h>
#include <brio/engine/render/detail/gl.h>
#include <brio/engine/render/detail/shader_program.h>
#include <brio/engine/render/material.h>
#include <brio/engine/render/mesh.h>
#include <brio/engine/render/mesh_renderer.h>
#include <brio/engine/render/mesh_shapes.h>
#include <brio/engine/render/render_device.h>
#include <brio/engine/screen.h>
#include <brio/engine/render/render_pipeline.h>
#include <brio/engine/render/render_texture.h>
#include <brio/engine/render/shader.h>
#include <brio/engine/scene_object.h>
#include <brio/render/pipeline/brio_render_pipeline_asset.h>
#include "support/ratio.h"

namespace {

using namespace brio::engine;
using Clock = std::chrono::steady_clock;

constexpr int kRenderers = 10000;
constexpr int kMeshes = 200;
constexpr int kMaterials = 50;

constexpr std::string_view kLitShader = R"(shader "Bench/Lit"
pass "UniversalForward" {
  GLSL
uniform vec4 _BaseColor = vec4(1.0);
#ifdef BRIO_VERTEX
out vec3 normal;
void main() {
  normal = mat3(brio_ObjectToWorld) * brio_Normal;
  gl_Position = brio_MatrixVP * (brio_ObjectToWorld * vec4(brio_Position, 1.0));
}
#endif
#ifdef BRIO_FRAGMENT
in vec3 normal;
layout(location = 0) out vec4 brio_Target;
void main() { brio_Target = vec4(_BaseColor.rgb * (0.3 + 0.7 * max(normalize(normal).y, 0.0)), 1.0); }
#endif
  ENDGLSL
}
)";

constexpr std::string_view kCopyShader = R"(shader "Bench/Copy"
pass "Copy" {
  GLSL
void main() {}
  ENDGLSL
}
)";

struct Scene {
  std::shared_ptr<Shader> shader;
  std::vector<std::shared_ptr<Mesh>> meshes;
  std::vector<std::shared_ptr<Material>> materials;
  std::shared_ptr<brio::rendering::rp::BrioRenderPipelineAsset> settings;
  Camera* camera = nullptr;
  // The baseline's flat arrays, sorted by material.
  struct Draw {
    Matrix4 matrix;
    GLuint vertexArray;
    GLsizei count;
    int material;
  };
  std::vector<Draw> draws;
};

Scene& Build() {
  static Scene scene;
  if (scene.camera != nullptr) return scene;
  brio::engine::Screen::set_size(1280, 720);
  if (!RenderDevice::Open()) throw std::runtime_error("no OpenGL 4.5 device");
  scene.shader = Shader::Create("", kLitShader);
  for (int i = 0; i < kMeshes; ++i) scene.meshes.push_back(MeshShapes::Cube(0.4f + 0.002f * static_cast<float>(i)));
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int i = 0; i < kMaterials; ++i) {
    auto material = std::make_shared<Material>(scene.shader);
    material->SetColor("_BaseColor", {unit(random), unit(random), unit(random), 1.0f});
    scene.materials.push_back(material);
  }
  // A 100 x 100 grid filling the view.
  for (int i = 0; i < kRenderers; ++i) {
    SceneObject* object = SceneObject::Create("Renderer");
    object->transform().set_position({(static_cast<float>(i % 100) - 49.5f) * 0.5f,
                                      (static_cast<float>(i / 100) - 49.5f) * 0.28f, 20.0f + unit(random) * 10.0f});
    object->transform().set_eulerDegrees({unit(random) * 360.0f, unit(random) * 360.0f, 0.0f});
    auto* renderer = object->Attach<MeshRenderer>();
    renderer->mesh = scene.meshes[static_cast<size_t>(i % kMeshes)];
    renderer->materials = {scene.materials[static_cast<size_t>((i * 7) % kMaterials)]};
  }
  SceneObject* eye = SceneObject::Create("Camera");
  scene.camera = eye->Attach<Camera>();
  scene.camera->farClipPlane = 100.0f;
  scene.camera->clearFlags = CameraClearFlags::SolidColor;
  scene.settings = std::make_shared<brio::rendering::rp::BrioRenderPipelineAsset>();
  scene.settings->set_copyShader(Shader::Create("", kCopyShader));
  scene.settings->qualitySettings.allowHDR = false;
  GraphicsSettings::set_renderPipelineAsset(scene.settings);
  // The baseline's arrays from the same objects, meshes uploaded.
  for (MeshRenderer* renderer : MeshRenderer::all()) {
    const GLuint vertexArray = renderer->mesh->VertexArray();
    int material = 0;
    while (scene.materials[static_cast<size_t>(material)] != renderer->materials[0]) ++material;
    scene.draws.push_back({renderer->transform().localToWorld(), vertexArray,
                           static_cast<GLsizei>(renderer->mesh->range(0).count), material});
  }
  std::stable_sort(scene.draws.begin(), scene.draws.end(), [](const auto& a, const auto& b) { return a.material < b.material; });
  Engine::Step(0.016f);  // compiles the program, uploads everything
  RenderDevice::Finish();
  return scene;
}

// The baseline: what a hand-written renderer issues for the same frame.
void FlatLoop(Scene& scene) {
  const auto& program = scene.shader->Program(0, 0);
  static const GLint color = glGetUniformLocation(program.name(), "_BaseColor");
  static const GLint viewProjection = glGetUniformLocation(program.name(), "brio_MatrixVP");
  RenderTexture& screen = *RenderDevice::screen();
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, screen.Framebuffer());
  glViewport(0, 0, screen.width(), screen.height());
  const float clear[4] = {0.1f, 0.1f, 0.1f, 1.0f};
  const float far = 1.0f;
  glClearBufferfv(GL_COLOR, 0, clear);
  glClearBufferfv(GL_DEPTH, 0, &far);
  glUseProgram(program.name());
  Matrix4 vp = scene.camera->projectionMatrix() * scene.camera->worldToCameraMatrix();
  glProgramUniformMatrix4fv(program.name(), viewProjection, 1, GL_TRUE, &vp.m[0][0]);
  int material = -1;
  GLuint vertexArray = 0;
  for (const Scene::Draw& draw : scene.draws) {
    if (draw.material != material) {
      material = draw.material;
      const auto* value = scene.materials[static_cast<size_t>(material)]->properties().Get<Vector4>(
          ShaderProperty::ToId("_BaseColor"));
      glProgramUniform4fv(program.name(), color, 1, &value->x);
    }
    if (draw.vertexArray != vertexArray) {
      vertexArray = draw.vertexArray;
      glBindVertexArray(vertexArray);
    }
    glProgramUniformMatrix4fv(program.name(), program.objectToWorld(), 1, GL_TRUE, &draw.matrix.m[0][0]);
    glDrawElements(GL_TRIANGLES, draw.count, GL_UNSIGNED_INT, nullptr);
  }
  glFlush();
}

void BM_PipelineFrameCpu(benchmark::State& state) {
  Scene& scene = Build();
  double ours = 0.0;
  double baseline = 0.0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    RenderLoop::RenderFrame();
    ours += std::chrono::duration<double>(Clock::now() - start).count();
    RenderDevice::Finish();
    start = Clock::now();
    FlatLoop(scene);
    baseline += std::chrono::duration<double>(Clock::now() - start).count();
    RenderDevice::Finish();
  }
  brio::bench::ReportRatio(state, ours, baseline);
  state.counters["ours_ms"] = 1000.0 * ours / static_cast<double>(state.iterations());
  state.counters["flat_gl_ms"] = 1000.0 * baseline / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PipelineFrameCpu)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_FramesPerSecond1280x720(benchmark::State& state) {
  Build();
  for (auto _ : state) {
    Engine::Step(0.016f);
    RenderDevice::Finish();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FramesPerSecond1280x720)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
