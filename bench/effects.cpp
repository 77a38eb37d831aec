// Effects at scale: 1 000 effects of 100 live particles each, one frame of
// simulation, against a plain array-of-structs loop doing the same work
// (emission by rate, ageing, removing the dead, gravity, moving); and the
// play/return cycle of SysEffect's pooled holders, against cloning the
// template for every play and destroying the copy at its end. Both sides of
// each pair run in the same loop, timed separately.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <brio/assets/sys_asset.h>
#include <brio/effects/sys_effect.h>
#include <brio/engine/application.h>
#include <brio/engine/effects/particle_system.h>
#include <brio/engine/frame_loop.h>
#include <brio/engine/resources.h>
#include <brio/engine/scene_director.h>
#include <brio/engine/scene_object.h>
#include "support/alloc_counter.h"
#include "support/ratio.h"
#include "support/scratch_folder.h"
#include "tools/build/content_build.h"
#include "tools/build/framework_resources.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kEffects = 1000;
// The path relative to the content source; TheContent writes the template to this same path, so
// the two must change together.
constexpr const char* kBurst = "Assets/Effects/Burst.tmpl";
// 50 a second for 2 s each: 100 live particles per effect once warm.
constexpr float kRate = 50.0f, kLifetime = 2.0f, kSpeed = 5.0f, kGravity = 9.81f;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The scratch folder is a member so that it lives as long as the two paths, which point into the
// output built inside it.
struct Content {
  brio::bench::ScratchFolder folder{"effects"};
  fs::path package, resources;
};

// The build runs once, in the initializer of the second static, and both benchmarks share its
// result. The order of the two statics matters: the lambda fills the first, which must already be
// constructed.
const Content& TheContent() {
  static Content made;
  static const bool built = [] {
    fs::path source = made.folder.path() / "source";
    fs::create_directories(source / "Assets/Effects");
    fs::create_directories(source / "Resources/Core");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before BuildContent reads it. The rate, lifetime and speed come from the constants the plain
    // loop also uses; the limit of 100 and the 30 degree cone are repeated by hand in
    // PlainEmitter::Frame.
    std::ofstream(source / "Assets/Effects/Burst.tmpl")
        << "object \"Burst\" {\n  component ParticleSystem { maxParticles: 100, rateOverTime: " << kRate
        << ", startLifetime: " << kLifetime << ", startSpeed: " << kSpeed
        << ", gravityModifier: 1, coneAngle: 30 }\n  component ParticleRenderer { }\n}\n";
    std::ofstream(source / "Resources/Core/SysEffect.tmpl") << "object \"SysEffect\" {\n  component SysEffect { expire: 1000 }\n}\n";
    brio::build::BuildOptions options;
    options.source = source;
    options.out = made.folder.path() / "out";
    options.frameworkResources = brio::build::FrameworkResources();  // SysAsset's; SysEffect's is the bench's own
    brio::build::BuildContent(options);
    brio::build::OutputLayout layout(options.out);
    made.package = layout.package.parent_path();
    made.resources = layout.resources;
    return true;
  }();
  (void)built;
  return made;
}

// A fresh engine with the asset service on the built content and its manifest loaded.
bool FreshEngine() {
  const Content& content = TheContent();
  brio::engine::Engine::Reset();
  brio::engine::Application::set_streamingAssetsPath(content.package.string());
  brio::engine::Application::set_persistentDataPath((content.package / "none").string());
  brio::engine::Application::set_resourcesPath(content.resources.string());
  brio::engine::Resources::ClearCache();
  auto* object = brio::engine::SceneObject::Create("SysAsset");
  brio::engine::SceneDirector::KeepAcrossScenes(object);
  auto* assets = object->Attach<brio::SysAsset>();
  assets->expire = 1000.0f;
  bool done = false, loaded = false;
  assets->LoadManifest([&](bool success) { done = true, loaded = success; });
  // Loading finishes over several frames, so the engine is stepped until the callback sets done.
  // The sleep leaves time for work outside this thread; after 5000 steps, at least one second of
  // sleeping, the wait ends and loaded is still false.
  for (int frame = 0; frame < 5000 && !done; ++frame) {
    brio::engine::Engine::Step(kFrame);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return loaded;
}

// The baseline's particles: one struct each, in one vector per emitter.
struct Particle {
  float x, y, z, vx, vy, vz, age, lifetime;
};

struct PlainEmitter {
  std::vector<Particle> particles;
  // The fraction of a particle still owed. At 50 a second and 60 frames a second each frame adds
  // about 0.833: the first frame emits none, the second reaches 1.667, emits one and keeps 0.667.
  float carry = 0.0f;
  // Must not be zero: the shifts and xors below would then yield zero for ever.
  uint32_t random = 1;

  // A xorshift step. The upper 24 bits divided by 2 to the 24th fit a float exactly, so the result
  // is at least 0 and always below 1.
  float Random() {
    random ^= random << 13;
    random ^= random >> 17;
    random ^= random << 5;
    return static_cast<float>(random >> 8) / 16777216.0f;
  }

  void Frame(float dt) {
    carry += kRate * dt;
    auto due = static_cast<int>(carry);
    carry -= static_cast<float>(due);
    const float cosMax = std::cos(30.0f * 3.14159265f / 180.0f);
    // Particles due while the emitter is full are dropped, not postponed, since carry has already
    // been reduced by the whole of due.
    for (int n = 0; n < due && particles.size() < 100; ++n) {
      // Drawing the cosine evenly between about 0.866 and 1 spreads directions evenly over the
      // cone's solid angle; drawing the angle evenly would crowd them around the axis.
      float cosTheta = 1.0f - Random() * (1.0f - cosMax);
      float sinTheta = std::sqrt(1.0f - cosTheta * cosTheta);
      float phi = 6.2831853f * Random();
      particles.push_back({0, 0, 0, sinTheta * std::cos(phi) * kSpeed, cosTheta * kSpeed, sinTheta * std::sin(phi) * kSpeed,
                           0.0f, kLifetime});
    }
    // Particles emitted in this frame age too, so each lasts about 120 frames; at 0.833 a frame
    // that settles near 100 live.
    for (Particle& p : particles) p.age += dt;
    // Survivors move down in order and the vector keeps its capacity, so a warm emitter no longer
    // allocates.
    particles.erase(std::remove_if(particles.begin(), particles.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                    particles.end());
    // Velocity changes before position, so the new speed already counts in this frame: vy of 5
    // falls to about 4.84 and y rises by about 0.081.
    for (Particle& p : particles) {
      p.vy -= kGravity * dt;
      p.x += p.vx * dt, p.y += p.vy * dt, p.z += p.vz * dt;
    }
  }
};

void SimulateFrame(benchmark::State& state) {
  if (!FreshEngine()) {
    state.SkipWithError("the manifest did not load");
    return;
  }
  brio::SysEffect& effects = *brio::SysEffect::Instance();
  std::vector<brio::engine::ParticleSystem*> systems;
  for (int i = 0; i < kEffects; ++i) {
    auto* holder = effects.PlayAt(kBurst, {static_cast<float>(i), 0, 0}, {0, 0, 0}, {1, 1, 1}, -1.0f);
    // Borrowed pointers, read again after the timed loop, so the effects must stay alive until the
    // final reset.
    systems.push_back(holder->particles[0].get());
  }
  std::vector<PlainEmitter> plain(kEffects);
  // 150 frames are 2.5 seconds, longer than the 2 second lifetime, so particles are already dying
  // as fast as they are born when timing starts.
  for (int warm = 0; warm < 150; ++warm) {
    brio::engine::Engine::Step(kFrame);
    for (PlainEmitter& emitter : plain) emitter.Frame(kFrame);
  }
  double ours = 0, baseline = 0;
  uint64_t allocations = 0;
  for (auto _ : state) {
    const uint64_t before = brio::bench::AllocationCount();
    Clock::time_point start = Clock::now();
    brio::engine::Engine::Step(kFrame);
    ours += Seconds(start);
    // Read before the baseline runs, so only allocations made during the engine step are counted.
    allocations += brio::bench::AllocationCount() - before;
    start = Clock::now();
    for (PlainEmitter& emitter : plain) emitter.Frame(kFrame);
    baseline += Seconds(start);
  }
  // Both live counts are reported because the time ratio means little unless the two sides
  // simulate about the same number of particles.
  size_t live = 0, plainLive = 0;
  for (auto* system : systems) live += static_cast<size_t>(system->particleCount());
  for (const PlainEmitter& emitter : plain) plainLive += emitter.particles.size();
  const double frames = static_cast<double>(state.iterations());
  state.counters["particles"] = static_cast<double>(live);
  state.counters["base_particles"] = static_cast<double>(plainLive);
  state.counters["ours_ms/frame"] = 1e3 * ours / frames;
  state.counters["base_ms/frame"] = 1e3 * baseline / frames;
  state.counters["ours_allocs/frame"] = static_cast<double>(allocations) / frames;
  brio::bench::ReportRatio(state, ours, baseline);
  brio::engine::Engine::Reset();
}

void PlayReturn(benchmark::State& state) {
  if (!FreshEngine()) {
    state.SkipWithError("the manifest did not load");
    return;
  }
  brio::SysEffect& effects = *brio::SysEffect::Instance();
  // Loaded once outside the timing, so the baseline pays for cloning and destroying but not for
  // loading.
  brio::AssetWrapper* handle = brio::SysAsset::Instance()->LoadAsset(kBurst, brio::engine::AssetKind::Template);
  // Kept as a text, as game code keeps its effect names (a literal would
  // make a new text for every call).
  const std::string burst = kBurst;
  const auto pooled = [&] {
    brio::EffectInstance* holder = effects.PlayAt(burst, {1, 2, 3}, {0, 90, 0}, {1, 1, 1}, -1.0f);
    effects.DestroyEffect(holder);
  };
  const auto cloned = [&] {
    brio::engine::SceneObject* copy = handle->Clone();
    copy->transform().set_localPosition({1, 2, 3});
    copy->Find<brio::engine::ParticleSystem>()->Simulate(0.0f);
    brio::engine::DestroyNow(copy);
  };
  // The first cycles may create what later ones reuse, so a few run untimed on both sides.
  for (int warm = 0; warm < 3; ++warm) pooled(), cloned();
  double ours = 0, baseline = 0;
  uint64_t allocations = 0;
  // No engine step runs in this loop, so both sides are charged only for what their calls do on
  // the spot, not for work left to a later frame.
  for (auto _ : state) {
    const uint64_t before = brio::bench::AllocationCount();
    Clock::time_point start = Clock::now();
    pooled();
    ours += Seconds(start);
    allocations += brio::bench::AllocationCount() - before;
    start = Clock::now();
    cloned();
    baseline += Seconds(start);
  }
  const double cycles = static_cast<double>(state.iterations());
  state.counters["ours_cycles/s"] = cycles / ours;
  state.counters["base_cycles/s"] = cycles / baseline;
  state.counters["ours_allocs/cycle"] = static_cast<double>(allocations) / cycles;
  brio::bench::ReportRatio(state, ours, baseline);
  brio::engine::Engine::Reset();
}

// The time the library itself prints covers both sides of an iteration; the separate costs are in
// the counters.
BENCHMARK(SimulateFrame)->Name("Effects/1000 x 100 particles, one frame: SysEffect vs plain structs")->Unit(benchmark::kMillisecond);
BENCHMARK(PlayReturn)->Name("Effects/play and return: pooled holder vs clone and destroy")->Unit(benchmark::kMicrosecond);

}  // namespace
