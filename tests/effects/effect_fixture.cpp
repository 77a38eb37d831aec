/*
 * Supplies the templates and services that the effect tests play with. The constructor adds the
 * templates, SetUp builds and loads them, and the two accessors write a service's template into
 * the resources folder before Instance is first asked for it.
 */
#include "effects/effect_fixture.h"

#include <filesystem>

#include <brio/engine/application.h>
#include <brio/engine/resources.h>
#include "support/temp_dir.h"

namespace brio::test {
namespace {

void WriteService(const std::string& name, float expire) {
  WriteFile(std::filesystem::path(engine::Application::resourcesPath()) / "Core" / (name + ".tmpl"),
            "object \"" + name + "\" {\n  component " + name + " { expire: " + std::to_string(expire) + " }\n}\n");
  // A template of the same name may still be cached with an earlier expiry time, so the cache is
  // emptied after the file is rewritten.
  engine::Resources::ClearCache();
}

}  // namespace

// The root system of Spark has a rate of 0, so its burst at time 0 is its one source of particles
// and tests can expect exactly 10.
EffectTest::EffectTest() {
  Add(kSpark, R"(object "Spark" {
  component ParticleSystem { rateOverTime: 0, bursts: [{ time: 0, count: 10 }], duration: 1, looping: false }
  component ParticleRenderer { sortingOrder: 3 }
  object "Trail" {
    component TrailRenderer { time: 1, minVertexDistance: 0 }
  }
  object "Glow" {
    component EffectLOD { level: 2 }
    component ParticleSystem { rateOverTime: 20 }
    component ParticleRenderer { }
  }
  object "Spin" {
    component AnimationPlayer { clips: [{ name: "spin", length: 1, wrapMode: 1,
      curves: [{ path: "", property: 0, curve: [[0, 0, 1, 1], [1, 1, 1, 1]] }] }] }
  }
  object "Pulse" {
    component Animator { states: [{ name: "pulse", length: 4, wrapMode: 1,
      curves: [{ path: "", property: 6, curve: [[0, 1, 1, 1], [4, 5, 1, 1]] }] }] }
  }
}
)");
  Add(kSmoke, R"(object "Smoke" {
  component ParticleSystem { rateOverTime: 10 }
  component ParticleRenderer { }
}
)");
}

void EffectTest::SetUp() {
  Build();
  // A fatal failure in SetUp makes GoogleTest skip the test body.
  ASSERT_TRUE(LoadManifestNow());
}

SysEffect& EffectTest::Effects() {
  // The template is written only while no service exists, so changing effectExpire later has no
  // effect on a running one.
  if (!SysEffect::IsValid()) WriteService("SysEffect", effectExpire);
  return *SysEffect::Instance();
}

SysUIEffect& EffectTest::UIEffects() {
  if (!SysUIEffect::IsValid()) WriteService("SysUIEffect", uiEffectExpire);
  return *SysUIEffect::Instance();
}

// An empty path gives the root of the clone. The result is null while the holder has no clone or
// when the path finds nothing.
engine::SceneObject* EffectTest::Part(EffectHolder* holder, const std::string& path) {
  if (holder->attach() == nullptr) return nullptr;
  if (path.empty()) return holder->attach();
  engine::Transform* found = holder->attach()->transform().Find(path);
  return found != nullptr ? &found->sceneObject() : nullptr;
}

}  // namespace brio::test
