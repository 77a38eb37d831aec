/*
 * Simulates point particles on the CPU in parallel arrays. OnUpdate and Simulate both feed
 * Advance, which emits what is due (EmitOver works out the number, Emit creates them) and then has
 * Integrate age, move and remove particles. The playback controls go through ForEach, so one call
 * can reach a whole object tree. They set phase_, which tells OnUpdate whether to advance, and
 * emitting_, which tells Advance whether to emit. Removal only lowers the count, so entries at or
 * beyond it are stale.
 */
#include <brio/engine/effects/particle_system.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include <brio/engine/reflect.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/time.h>

namespace brio::engine {
namespace {

const auto reflectBurst = Reflect<ParticleBurst>("ParticleBurst").Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count);
const auto reflectParticleSystem = Reflect<ParticleSystem>("ParticleSystem")
                                       .Base<Behaviour>()
                                       .Field("duration", &ParticleSystem::duration)
                                       .Field("looping", &ParticleSystem::looping)
                                       .Field("startLifetime", &ParticleSystem::startLifetime)
                                       .Field("startSpeed", &ParticleSystem::startSpeed)
                                       .Field("startSize", &ParticleSystem::startSize)
                                       .Field("startColor", &ParticleSystem::startColor)
                                       .Field("sizeAtEnd", &ParticleSystem::sizeAtEnd)
                                       .Field("alphaAtEnd", &ParticleSystem::alphaAtEnd)
                                       .Field("gravityModifier", &ParticleSystem::gravityModifier)
                                       .Field("simulationSpeed", &ParticleSystem::simulationSpeed)
                                       .Field("simulationSpace", &ParticleSystem::simulationSpace)
                                       .Field("maxParticles", &ParticleSystem::maxParticles)
                                       .Field("playOnEnable", &ParticleSystem::playOnEnable)
                                       .Field("unscaledTime", &ParticleSystem::unscaledTime)
                                       .Field("randomSeed", &ParticleSystem::randomSeed)
                                       .Field("rateOverTime", &ParticleSystem::rateOverTime)
                                       .Field("bursts", &ParticleSystem::bursts)
                                       .Field("coneAngle", &ParticleSystem::coneAngle);

constexpr float kGravity = 9.81f;
// Also serves as the cycle length when duration is not positive.
constexpr float kSimulateStep = 1.0f / 30.0f;

// Every particle system on `object` and below it, parent first, without
// allocating.
template <class Object, class Visit>
void VisitTree(Object& object, Visit& visit) {
  for (std::size_t i = 0; i < object.componentCount(); ++i) {
    if (auto* system = dynamic_cast<ParticleSystem*>(object.component(i))) visit(*system);
  }
  // The visitor is passed by reference, so what it gathers survives the recursion.
  for (std::size_t i = 0; i < object.childCount(); ++i) VisitTree(*object.child(i), visit);
}

// The eight arrays change size together, because the simulation indexes all of them with one index
// and no bounds check.
void Resize(ParticleBuffer& buffer, size_t size) {
  for (auto* array : {&buffer.px, &buffer.py, &buffer.pz, &buffer.vx, &buffer.vy, &buffer.vz, &buffer.age, &buffer.lifetime}) {
    array->resize(size);
  }
}

}  // namespace

template <class Visit>
void ParticleSystem::ForEach(bool withChildren, Visit visit) {
  if (!withChildren) {
    visit(*this);
    return;
  }
  VisitTree(sceneObject(), visit);
}

void ParticleSystem::Play(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& system) {
    if (system.phase_ == Phase::Stopped) {
      // A new cycle; particles still alive from before go on.
      if (system.particles_.count == 0) system.Restart();
      // Reached with or without live particles. With some left, Restart is skipped, so they
      // survive and the random sequence goes on instead of starting again from the seed.
      system.time_ = 0.0f;
      system.emitCarry_ = 0.0f;
      system.emitting_ = true;
    }
    system.phase_ = Phase::Playing;
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& system) {
    // A stopped system keeps its phase, so a later Play still begins a new cycle for it.
    if (system.phase_ == Phase::Playing) system.phase_ = Phase::Paused;
  });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
  ForEach(withChildren, [behavior](ParticleSystem& system) {
    // OnUpdate keeps advancing a stopped system while particles are left, which lets them live out
    // their time.
    system.phase_ = Phase::Stopped;
    system.emitting_ = false;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) system.particles_.count = 0;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& system) { system.particles_.count = 0; });
}

void ParticleSystem::Simulate(float seconds, bool withChildren, bool restart) {
  ForEach(withChildren, [seconds, restart](ParticleSystem& system) {
    // A stopped system restarts even without the flag: Stop cleared emitting_, so nothing would be
    // emitted otherwise.
    if (restart || system.phase_ == Phase::Stopped) system.Restart();
    // Simulating 0.05 s takes one step of 1/30 s and one of about 0.0167 s. A negative time takes
    // no step but still pauses the system. simulationSpeed is not applied here.
    for (float left = std::max(seconds, 0.0f); left > 0.0f; left -= kSimulateStep) {
      system.Advance(std::min(left, kSimulateStep));
    }
    system.phase_ = Phase::Paused;
  });
}

// Leaves phase_ alone; the callers set it.
void ParticleSystem::Restart() {
  particles_.count = 0;
  time_ = 0.0f;
  emitCarry_ = 0.0f;
  emitting_ = true;
  // A xorshift state of zero would stay zero for good, so seed 0 is replaced by 1.
  random_ = randomSeed != 0 ? randomSeed : 1;
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  if (!withChildren) return isEmitting() || particles_.count > 0;
  bool alive = false;
  auto visit = [&alive](const ParticleSystem& system) { alive = alive || system.IsAlive(false); };
  VisitTree(sceneObject(), visit);
  return alive;
}

Vector3 ParticleSystem::WorldPosition(int32_t index) const {
  Vector3 at{particles_.px[index], particles_.py[index], particles_.pz[index]};
  // Local positions go through the object's current transform at each read, which is how they
  // follow it.
  return simulationSpace == SimulationSpace::World ? at : transform().PointToWorld(at);
}

float ParticleSystem::SizeOf(int32_t index) const {
  // The share of life used up; a lifetime of zero or less counts as the end. With startSize 2 and
  // sizeAtEnd 0.5, a particle halfway through its life has size 2 * (1 - 0.5 * 0.5) = 1.5.
  float t = particles_.lifetime[index] > 0.0f ? particles_.age[index] / particles_.lifetime[index] : 1.0f;
  return startSize * (1.0f + (sizeAtEnd - 1.0f) * t);
}

Color ParticleSystem::ColorOf(int32_t index) const {
  float t = particles_.lifetime[index] > 0.0f ? particles_.age[index] / particles_.lifetime[index] : 1.0f;
  Color color = startColor;
  color.a *= 1.0f + (alphaAtEnd - 1.0f) * t;
  return color;
}

void ParticleSystem::Advance(float seconds) {
  // Written as a negation so that NaN is turned away along with zero and negative steps.
  if (!(seconds > 0.0f)) return;
  // Particles due within the step are born at its start and live through it.
  if (emitting_) {
    float end = time_ + seconds;
    // Must be positive, or the loop below would never use up the step.
    const float cycle = duration > 0.0f ? duration : kSimulateStep;
    // A long step may cross several cycle ends. With a duration of 5, time_ at 4.9 and a step of
    // 0.2, it emits over 4.9 to 5, wraps, emits over 0 to 0.1 and leaves time_ at 0.1.
    while (emitting_ && end >= cycle) {
      EmitOver(time_, cycle);
      end -= cycle;
      time_ = 0.0f;
      if (!looping) {
        emitting_ = false;
        // Leaves time_ resting at the end of the cycle for a one-shot system.
        end = cycle;
      }
    }
    if (emitting_) EmitOver(time_, end);
    time_ = end;
  }
  Integrate(seconds);
}

void ParticleSystem::Integrate(float seconds) {
  ParticleBuffer& p = particles_;
  Vector3 pull{0.0f, -kGravity * gravityModifier, 0.0f};
  // Gravity points down in the world, while Local velocities are in the object's frame, so the
  // pull is turned into that frame.
  if (simulationSpace == SimulationSpace::Local && gravityModifier != 0.0f) pull = transform().DirectionToLocal(pull);
  const float gx = pull.x * seconds, gy = pull.y * seconds, gz = pull.z * seconds;
  const int32_t count = p.count;
  // Straight passes over the arrays (the compiler vectorises them); the
  // dead are moved too and then removed.
  float* __restrict age = p.age.data();
  for (int32_t i = 0; i < count; ++i) age[i] += seconds;
  float* __restrict vx = p.vx.data();
  float* __restrict vy = p.vy.data();
  float* __restrict vz = p.vz.data();
  float* __restrict px = p.px.data();
  float* __restrict py = p.py.data();
  float* __restrict pz = p.pz.data();
  for (int32_t i = 0; i < count; ++i) {
    // Velocity changes before position, so a particle already moves by this step's gravity.
    vx[i] += gx, vy[i] += gy, vz[i] += gz;
    px[i] += vx[i] * seconds, py[i] += vy[i] * seconds, pz[i] += vz[i] * seconds;
  }
  const float* lifetime = p.lifetime.data();
  int32_t live = count;
  // The index stays put after a removal because the particle moved in has not been checked yet.
  // Removal therefore reorders particles, and an index does not identify one across steps.
  for (int32_t i = 0; i < live;) {
    if (age[i] < lifetime[i]) {
      ++i;
      continue;
    }
    // The last particle takes the dead one's place.
    --live;
    px[i] = px[live], py[i] = py[live], pz[i] = pz[live];
    vx[i] = vx[live], vy[i] = vy[live], vz[i] = vz[live];
    age[i] = age[live], p.lifetime[i] = p.lifetime[live];
  }
  p.count = live;
}

void ParticleSystem::EmitOver(float from, float to) {
  // At 10 per second, a step of 1/30 s adds about 0.333, so every third step yields a particle. A
  // negative rate counts as zero.
  emitCarry_ += std::max(rateOverTime, 0.0f) * (to - from);
  // The small allowance keeps sums of float steps (15 × 1/30 s at 10 per
  // second) from owing the last particle.
  auto whole = static_cast<int32_t>(emitCarry_ + 1e-4f);
  // With the allowance, whole can slightly exceed the carry; the clamp keeps the remainder from
  // going negative.
  emitCarry_ = std::max(0.0f, emitCarry_ - static_cast<float>(whole));
  for (const ParticleBurst& burst : bursts) {
    // The range includes its start but not its end, so a burst on the border of two steps fires
    // once. One timed at the full cycle length or later does not fire.
    if (burst.time >= from && burst.time < to) whole += std::max(burst.count, 0);
  }
  Emit(whole);
}

void ParticleSystem::Emit(int32_t count) {
  ParticleBuffer& p = particles_;
  // Negative when maxParticles was lowered below the live count; then nothing is emitted and the
  // live particles stay. Particles that do not fit are dropped, not owed, since EmitOver has
  // already reduced the carry.
  const int32_t room = std::max(maxParticles, 0) - p.count;
  count = std::min(count, room);
  if (count <= 0) return;
  // Grows straight to the limit, so later emissions resize only if maxParticles is raised further.
  if (p.px.size() < static_cast<size_t>(maxParticles)) Resize(p, static_cast<size_t>(maxParticles));
  const bool world = simulationSpace == SimulationSpace::World;
  // World particles take the object's position and rotation at birth. Local ones start at the
  // origin unturned, because WorldPosition applies the transform later.
  const Vector3 origin = world ? transform().position() : Vector3::zero();
  const Quaternion turn = world ? transform().rotation() : Quaternion::identity();
  // Angle 0 gives 1, so every direction is straight up; 180 gives -1, so cosTheta spans the whole
  // sphere.
  const float cosMax = std::cos(std::clamp(coneAngle, 0.0f, 180.0f) * std::numbers::pi_v<float> / 180.0f);
  for (int32_t n = 0; n < count; ++n) {
    // Uniform over the cone's cap around +y.
    float cosTheta = 1.0f - Random() * (1.0f - cosMax);
    // Rounding could push the difference just below zero, and the square root would then be NaN.
    float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    float phi = 2.0f * std::numbers::pi_v<float> * Random();
    Vector3 direction = turn * Vector3{sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
    const int32_t i = p.count++;
    p.px[i] = origin.x, p.py[i] = origin.y, p.pz[i] = origin.z;
    p.vx[i] = direction.x * startSpeed, p.vy[i] = direction.y * startSpeed, p.vz[i] = direction.z * startSpeed;
    p.age[i] = 0.0f;
    p.lifetime[i] = startLifetime;
  }
}

// Returns a value from 0 up to but not including 1. Emit draws twice per particle, so changing the
// number or order of draws changes what a given seed produces.
float ParticleSystem::Random() {
  // xorshift32: small, fast and the same on every machine.
  random_ ^= random_ << 13;
  random_ ^= random_ >> 17;
  random_ ^= random_ << 5;
  // The upper 24 bits fit a float exactly, and dividing by 2^24 keeps the largest result below 1.
  return static_cast<float>(random_ >> 8) / 16777216.0f;
}

void ParticleSystem::OnEnabled() {
  if (!playOnEnable) return;
  // Drops particles left from an earlier enabling and reseeds, so each enabling starts the same
  // way.
  Restart();
  phase_ = Phase::Playing;
}

void ParticleSystem::OnUpdate() {
  if (phase_ == Phase::Paused) return;
  if (phase_ == Phase::Stopped && particles_.count == 0) return;
  float step = unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  // A zero or negative simulationSpeed freezes the system, since Advance ignores such steps.
  Advance(step * simulationSpeed);
}

}  // namespace brio::engine
