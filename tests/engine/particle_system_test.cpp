// The CPU particle simulation on the manual clock.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include <brio/engine/effects/particle_system.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/time.h>
#include <brio/testing/engine_fixture.h>

namespace brio::engine {
namespace {

class ParticleSystemTest : public test::EngineFixture {
 protected:
  // Makes a system on an object of its own. The lifetime of 100 s is longer than any run here, so
  // counts show what was emitted, and a test about ageing sets a shorter one.
  ParticleSystem* MakeSystem(const char* name = "Sparks") {
    auto* system = SceneObject::Create(name)->Attach<ParticleSystem>();
    system->startLifetime = 100.0f;
    return system;
  }
};

TEST_F(ParticleSystemTest, EmissionByRateAndBurstsOverCycles) {
  struct Case {
    const char* name;
    float rate;
    std::vector<ParticleBurst> bursts;
    bool looping;
    float duration;
    int32_t maxParticles;
    int frames;  // of 0.125 s
    int32_t count;
    bool emitting;
  };
  // Eight frames make 1 s, so a rate of 10 gives 10 particles. After four frames the clock has
  // just reached 0.5 s and the burst set for then has not fired yet, which leaves 5. Seventeen
  // frames are 2.125 s and hold the cycle starts 0, 1 and 2, so 3 * 5 = 15. The one-shot emits 5 +
  // 10 in its first second and nothing in the two after it. The capped case would reach 150 but
  // stops at 60.
  const Case cases[] = {
      {"rate only", 10.0f, {}, true, 5.0f, 1000, 8, 10, true},
      {"bursts at their times", 0.0f, {{0.0f, 5}, {0.5f, 3}}, true, 5.0f, 1000, 4, 5, true},
      {"bursts and rate", 10.0f, {{0.0f, 5}, {0.5f, 3}}, true, 5.0f, 1000, 8, 18, true},
      {"looping repeats the bursts", 0.0f, {{0.0f, 5}}, true, 1.0f, 1000, 17, 15, true},
      {"one-shot ends its cycle", 10.0f, {{0.0f, 5}}, false, 1.0f, 1000, 24, 15, false},
      {"capped by maxParticles", 100.0f, {{0.0f, 50}}, true, 5.0f, 60, 8, 60, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParticleSystem* system = MakeSystem();
    system->rateOverTime = c.rate;
    system->bursts = c.bursts;
    system->looping = c.looping;
    system->duration = c.duration;
    system->maxParticles = c.maxParticles;
    system->Play();
    StepFrames(c.frames);
    EXPECT_EQ(system->particleCount(), c.count);
    EXPECT_EQ(system->isEmitting(), c.emitting);
    // Holds for the finished one-shot as well, because its particles are still living.
    EXPECT_TRUE(system->IsAlive());
    // Removes the system before the next case, so that later frames do not step it too.
    DestroyNow(&system->sceneObject());
  }
}

TEST_F(ParticleSystemTest, OneShotIsAliveUntilItsLastParticleDies) {
  ParticleSystem* system = MakeSystem();
  system->looping = false;
  system->duration = 0.5f;
  system->startLifetime = 1.0f;
  system->rateOverTime = 0.0f;
  system->bursts = {{0.0f, 4}};
  system->Play();
  StepFrames(8);  // 1 s: the burst's particles reach their lifetime
  EXPECT_EQ(system->particleCount(), 0);
  EXPECT_FALSE(system->IsAlive());
  // Running out of particles does not stop the system: playing and alive are separate states.
  EXPECT_TRUE(system->isPlaying());
}

TEST_F(ParticleSystemTest, ParticlesRiseAndFallUnderGravity) {
  ParticleSystem* system = MakeSystem();
  system->coneAngle = 0.0f;
  system->startSpeed = 10.0f;
  system->gravityModifier = 1.0f;
  system->rateOverTime = 0.0f;
  system->bursts = {{0.0f, 1}};
  // Runs the whole second at once, without frames, and leaves the system paused.
  system->Simulate(1.0f);
  ASSERT_EQ(system->particleCount(), 1);
  // Velocity first, then position, in steps of 1/30 s: the exact sum of the steps.
  const double h = 1.0 / 30.0, g = 9.81;
  // In step k the velocity is already 10 - g * h * k when the particle moves, and the sum of 1 to
  // 30 is 30 * 31 / 2. That gives about 4.93, where the smooth curve would give 5.095, so the
  // order of the two updates matters.
  const double expected = 10.0 * 30 * h - g * h * h * 30 * 31 / 2;
  EXPECT_NEAR(system->WorldPosition(0).y, expected, 1e-3);
  EXPECT_NEAR(system->particles().vy[0], 10.0 - g * 30 * h, 1e-3);
  EXPECT_TRUE(system->isPaused());
}

TEST_F(ParticleSystemTest, LocalParticlesMoveWithTheObjectWorldOnesStay) {
  for (SimulationSpace space : {SimulationSpace::Local, SimulationSpace::World}) {
    ParticleSystem* system = MakeSystem();
    system->simulationSpace = space;
    // Without speed of its own, a particle can change place only by following the object.
    system->startSpeed = 0.0f;
    system->rateOverTime = 0.0f;
    system->bursts = {{0.0f, 1}};
    system->Play();
    // The particle must be born at the origin before the object moves, or both spaces would give
    // the same answer.
    Step();
    system->transform().set_position({5.0f, 0.0f, 0.0f});
    Step();
    EXPECT_EQ(system->WorldPosition(0).x, space == SimulationSpace::Local ? 5.0f : 0.0f);
    DestroyNow(&system->sceneObject());
  }
}

TEST_F(ParticleSystemTest, SimulateIsRepeatableAndSpeedScalesFrames) {
  ParticleSystem* a = MakeSystem("A");
  ParticleSystem* b = MakeSystem("B");
  // A wide cone spreads the directions, so equal positions show that the random choices repeat as
  // well.
  for (ParticleSystem* system : {a, b}) system->coneAngle = 90.0f;
  a->Simulate(0.5f);
  b->Simulate(2.0f);
  b->Simulate(0.5f);  // restarts: the same particles as `a`
  ASSERT_EQ(a->particleCount(), 5);
  ASSERT_EQ(b->particleCount(), 5);
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(a->WorldPosition(i), b->WorldPosition(i));

  // Paused after Simulate; Play goes on at twice the frame's time.
  Step();
  EXPECT_NEAR(a->time(), 0.5f, 1e-5f);
  a->simulationSpeed = 2.0f;
  a->Play();
  Step();
  EXPECT_NEAR(a->time(), 0.75f, 1e-5f);
  // The game's time scale slows the system, unless it runs on real time.
  Time::set_timeScale(0.5f);
  b->unscaledTime = true;
  b->Play();
  Step();
  // Scaled time adds 0.125 * 0.5 * 2 = 0.125 to 0.75. The other system ignores the scale and adds
  // the full 0.125 to the 0.5 where it was paused.
  EXPECT_NEAR(a->time(), 0.875f, 1e-5f);
  EXPECT_NEAR(b->time(), 0.625f, 1e-5f);
}

TEST_F(ParticleSystemTest, SizeAndAlphaFollowTheParticlesAge) {
  ParticleSystem* system = MakeSystem();
  system->startLifetime = 1.0f;
  system->startSize = 2.0f;
  system->sizeAtEnd = 3.0f;
  system->startColor = {1.0f, 0.5f, 0.0f, 1.0f};
  system->alphaAtEnd = 0.0f;
  system->rateOverTime = 0.0f;
  system->bursts = {{0.0f, 1}};
  system->Play();
  StepFrames(4);  // born at the start of the first frame: 0.5 s old
  ASSERT_EQ(system->particleCount(), 1);
  // The end size is a multiple of the start size: halfway from 1 to 3 is 2, and 2 * 2 = 4. Alpha
  // is halfway from 1 to 0, and the other colour channels stay as they were.
  EXPECT_FLOAT_EQ(system->SizeOf(0), 4.0f);
  EXPECT_EQ(system->ColorOf(0), (Color{1.0f, 0.5f, 0.0f, 0.5f}));
}

}  // namespace
}  // namespace brio::engine
