#pragma once
// ParticleSystem: a CPU simulation of point particles, emitted from its
// scene object and kept in flat arrays that a renderer reads.
//
// Each particle is born at the object (the cone's tip), at the start of the
// step in which it is due, moving at
// startSpeed in a random direction within coneAngle degrees of the object's
// up axis, and lives startLifetime seconds; gravity pulls it down at
// gravityModifier times 9.81 units/s². Its size and colour go from the start
// values at birth to sizeAtEnd and alphaAtEnd times them at death.
//
// Emission runs in cycles of `duration` seconds of the system's time:
// rateOverTime particles per second, plus each burst's count when the cycle
// passes its time. A looping system starts the next cycle; a one-shot one
// stops emitting at the end of its cycle and is alive until its last
// particle dies. At most maxParticles live at once; more are not emitted.
//
// Time: each frame the live, playing system advances by the frame's game
// time step (or its real one, with unscaledTime) times simulationSpeed.
// Simulate() moves it directly to a time of its own, in steps of at most
// 1/30 s, and leaves it paused; Play() goes on from there. With the same
// randomSeed the same calls give the same particles.
//
// Space: in Local space particles are kept relative to the object and move
// with it; in World space they stay where they were born.
#include <cstdint>
#include <span>
#include <vector>

#include <brio/engine/component.h>
#include <brio/engine/math/color.h>
#include <brio/engine/math/vector3.h>

namespace brio::engine {

enum class SimulationSpace : int32_t { Local = 0, World = 1 };
enum class ParticleStopBehavior : int32_t { StopEmitting = 0, StopEmittingAndClear = 1 };

struct ParticleBurst {
  float time = 0.0f;  // seconds into the cycle
  int32_t count = 10;
};

// The live particles, one entry per particle in each array; positions and
// velocities in the simulation space.
struct ParticleBuffer {
  std::vector<float> px, py, pz;
  std::vector<float> vx, vy, vz;
  std::vector<float> age, lifetime;
  int32_t count = 0;
};

class ParticleSystem : public Behaviour {
 public:
  // Main settings.
  float duration = 5.0f;
  bool looping = true;
  float startLifetime = 5.0f;
  float startSpeed = 5.0f;
  float startSize = 1.0f;
  Color startColor = Color::white();
  float sizeAtEnd = 1.0f;
  float alphaAtEnd = 1.0f;
  float gravityModifier = 0.0f;
  float simulationSpeed = 1.0f;
  SimulationSpace simulationSpace = SimulationSpace::Local;
  int32_t maxParticles = 1000;
  bool playOnEnable = true;
  bool unscaledTime = false;
  uint32_t randomSeed = 1;
  // Emission.
  float rateOverTime = 10.0f;
  std::vector<ParticleBurst> bursts;
  // Shape: a cone around the object's up axis (0: a line, 180: a sphere).
  float coneAngle = 25.0f;

  // With children: this system and every one below its object (inactive
  // ones included), parent first.
  // Starts emitting (a new cycle when stopped) or resumes a paused system.
  void Play(bool withChildren = true);
  // Holds every particle where it is.
  void Pause(bool withChildren = true);
  // Stops emitting; the live particles go on to their end, or are cleared.
  void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
  // Removes every particle.
  void Clear(bool withChildren = true);
  // Advances `seconds` of the system's own time at once (restart: from a
  // new start, without particles), then holds it paused.
  void Simulate(float seconds, bool withChildren = true, bool restart = true);

  bool isPlaying() const { return phase_ == Phase::Playing; }
  bool isPaused() const { return phase_ == Phase::Paused; }
  bool isStopped() const { return phase_ == Phase::Stopped; }
  bool isEmitting() const { return emitting_ && phase_ != Phase::Stopped; }
  // Emitting, or holding live particles (with children: any of them).
  bool IsAlive(bool withChildren = true) const;
  int32_t particleCount() const { return particles_.count; }
  // Seconds into the current cycle.
  float time() const { return time_; }

  // For renderers.
  const ParticleBuffer& particles() const { return particles_; }
  Vector3 WorldPosition(int32_t index) const;
  float SizeOf(int32_t index) const;
  Color ColorOf(int32_t index) const;

  // One step of the simulation by `seconds` of system time (what a frame
  // does to a playing system; exposed for measurements).
  void Advance(float seconds);

 protected:
  void OnEnabled() override;
  void OnUpdate() override;

 private:
  enum class Phase { Stopped, Playing, Paused };
  template <class Visit>
  void ForEach(bool withChildren, Visit visit);
  void Restart();
  void Integrate(float seconds);
  void Emit(int32_t count);
  void EmitOver(float from, float to);
  float Random();

  ParticleBuffer particles_;
  Phase phase_ = Phase::Stopped;
  bool emitting_ = false;
  float time_ = 0.0f;
  float emitCarry_ = 0.0f;  // fraction of a particle owed by the rate
  uint32_t random_ = 1;
};

}  // namespace brio::engine
