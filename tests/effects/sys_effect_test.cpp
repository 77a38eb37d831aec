// SysEffect's holders frame by frame on the manual clock (steps of 0.125 s).
#include <gtest/gtest.h>

#include <brio/engine/scene_object.h>
#include <brio/engine/time.h>
#include "effects/effect_fixture.h"
#include <brio/testing/log_capture.h>

namespace brio::test {
namespace {

using engine::SceneObject;
using engine::Vector3;

constexpr Vector3 kOrigin{0.0f, 0.0f, 0.0f};
constexpr Vector3 kOne{1.0f, 1.0f, 1.0f};

class SysEffectTest : public EffectTest {
 protected:
  // A negative duration plays until the effect is ended, and a maxCount of -1 sets no limit.
  // PlayAt takes maxCount last, after time and speed.
  EffectInstance* Play(const char* name, float duration, int32_t maxCount = -1, float time = 0.0f, float speed = 1.0f) {
    return Effects().PlayAt(name, kOrigin, kOrigin, kOne, duration, time, speed, maxCount);
  }
  bool Idle(EffectInstance* holder) { return Effects().pool.Contains(holder); }
};

TEST_F(SysEffectTest, DurationReturnsTheHolderToThePoolInTheFrameItIsReached) {
  EffectInstance* spark = Play(kSpark, 2.0f);
  ASSERT_NE(spark->attach(), nullptr);
  EXPECT_EQ(spark->sceneObject()->name(), "EffectInstance");
  // Three steps make 1.5 s of the 2 s, so the effect must still be playing.
  StepFrames(3, 0.5f);
  EXPECT_TRUE(Effects().instances.Contains(spark));
  Step(0.5f);  // 2 s played
  EXPECT_FALSE(Effects().instances.Contains(spark));
  ASSERT_TRUE(Idle(spark));
  EXPECT_FALSE(spark->sceneObject()->ownActive());
  // An idle holder is switched off and kept under the service's own object.
  EXPECT_EQ(spark->sceneObject()->parent(), &Effects().sceneObject());
  // The list for a name goes with its last playing holder, so the key itself must be absent.
  EXPECT_EQ(Effects().name2instances.count(kSpark), 0u);
  // Durations are real time: a paused game does not hold them.
  engine::Time::set_timeScale(0.0f);
  EffectInstance* again = Play(kSpark, 0.25f);
  // Two steps of 0.125 s make up the 0.25 s duration although game time stands still.
  StepFrames(2);
  EXPECT_TRUE(Idle(again));
}

TEST_F(SysEffectTest, ReplayReusesTheHolderAndItsCloneWithoutLoading) {
  EffectInstance* first = Play(kSpark, 1.0f);
  SceneObject* clone = first->attach();
  StepFrames(8);
  ASSERT_TRUE(Idle(first));
  // A first asynchronous play leaves attach() null until the template is loaded. Here the pooled
  // holder still has its clone, so the effect is complete on return.
  EffectInstance* second = Effects().PlayAtAsync(kSpark, {1.0f, 2.0f, 3.0f}, kOrigin, kOne, 1.0f);
  EXPECT_EQ(second, first);
  EXPECT_EQ(second->attach(), clone);
  EXPECT_TRUE(second->sceneObject()->ownActive());
  EXPECT_EQ(second->sceneObject()->parent(), nullptr);
  EXPECT_EQ(second->transform()->position(), (Vector3{1.0f, 2.0f, 3.0f}));
  // Restarted at once: the burst is simulated again from the start.
  auto& sparks = *second->particles[0];
  EXPECT_TRUE(sparks.isPlaying());
  // The burst at time 0 is emitted when the system is simulated, not when it is started, so the
  // count is 0 until the next step.
  EXPECT_EQ(sparks.particleCount(), 0);
  Step();
  EXPECT_EQ(sparks.particleCount(), 10);
}

TEST_F(SysEffectTest, PerNameLimitEndsTheOldest) {
  EffectInstance* a = Play(kSmoke, -1.0f, 2);
  EffectInstance* b = Play(kSmoke, -1.0f, 2);
  // Limits count per name, so the two Smokes do not use up Spark's limit of 1.
  EffectInstance* other = Play(kSpark, -1.0f, 1);
  // A third Smoke exceeds the limit of 2: a is ended, and b moves up to index 0.
  EffectInstance* c = Play(kSmoke, -1.0f, 2);
  EXPECT_TRUE(Idle(a));
  EXPECT_EQ(Effects().name2instances.at(kSmoke)->Count(), 2);
  EXPECT_EQ((*Effects().name2instances.at(kSmoke))[0], b);
  EXPECT_EQ((*Effects().name2instances.at(kSmoke))[1], c);
  EXPECT_TRUE(Effects().instances.Contains(other));
  // maxCount 1: the second of a name ends the first.
  EffectInstance* second = Play(kSpark, -1.0f, 1);
  EXPECT_TRUE(Idle(other));
  EXPECT_TRUE(Effects().instances.Contains(second));
  // Without a duration an effect plays until it is ended.
  StepFrames(100);
  EXPECT_TRUE(Effects().instances.Contains(b));
  Effects().DestroyEffect(b);
  Effects().DestroyEffect(b);  // no longer playing: nothing
  // The idle holders are a, other and b, each once, so the repeated DestroyEffect must not add b
  // again. The 100 steps took 12.5 s, less than the idle time of 30 s, so none has expired.
  EXPECT_EQ(Effects().pool.Count(), 3);
}

TEST_F(SysEffectTest, LevelOfDetailSwitchesOptionalParts) {
  EffectInstance* playing = Play(kSpark, -1.0f);
  SceneObject* glow = Part(playing, "Glow");
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(Effects().lod(), 3);
  EXPECT_TRUE(glow->ownActive());
  // A part shows while the service's level is at least its own. Glow has level 2, so it is hidden
  // at 1 and back at 2, while Trail has no level and stays on.
  Effects().SetLod(1);
  EXPECT_FALSE(glow->ownActive());
  EXPECT_TRUE(Part(playing, "Trail")->ownActive());
  // Effects played after the change must follow the current level too.
  EffectInstance* later = Play(kSpark, -1.0f);
  EXPECT_FALSE(Part(later, "Glow")->ownActive());
  Effects().SetLod(2);
  EXPECT_TRUE(glow->ownActive());
  EXPECT_TRUE(Part(later, "Glow")->ownActive());
}

TEST_F(SysEffectTest, SpeedAndStartTimeReachEveryAnimatedPart) {
  EffectInstance* spark = Play(kSpark, -1.0f, -1, 0.5f, 2.0f);
  auto* sparks = Part(spark, "")->Find<engine::ParticleSystem>();
  auto* player = Part(spark, "Spin")->Find<engine::AnimationPlayer>();
  auto* animator = Part(spark, "Pulse")->Find<engine::Animator>();
  ASSERT_TRUE(sparks && player && animator);
  EXPECT_EQ(spark->speed(), 2.0f);
  EXPECT_EQ(sparks->simulationSpeed, 2.0f);
  // The start time is not multiplied by the speed: all parts begin at 0.5, not at 1.0.
  EXPECT_NEAR(sparks->time(), 0.5f, 1e-5f);
  // The burst at time 0 lies before the start at 0.5 s, so its particles must exist before any
  // frame has run.
  EXPECT_EQ(sparks->particleCount(), 10);
  EXPECT_TRUE(sparks->isPlaying());
  EXPECT_EQ((*player)["spin"]->speed, 2.0f);
  EXPECT_EQ((*player)["spin"]->time, 0.5f);
  EXPECT_EQ(animator->speed, 2.0f);
  EXPECT_EQ(animator->playbackTime(), 0.5f);
  EXPECT_FALSE(animator->logWarnings);
  // One frame later every part is 0.25 s further at twice the speed.
  Step();
  EXPECT_NEAR(sparks->time(), 0.75f, 1e-5f);
  EXPECT_FLOAT_EQ((*player)["spin"]->time, 0.75f);
  EXPECT_FLOAT_EQ(animator->playbackTime(), 0.75f);
}

TEST_F(SysEffectTest, AttachedOrFreeAndTrailsStartWhereTheHolderIs) {
  SceneObject* ship = SceneObject::Create("Ship");
  ship->transform().set_position({10.0f, 0.0f, 0.0f});
  ship->transform().set_localScale({2.0f, 2.0f, 2.0f});
  EffectInstance* exhaust = Effects().PlayAttach(kSpark, &ship->transform(), {1.0f, 0.0f, 0.0f}, kOrigin, kOne, -1.0f);
  EXPECT_EQ(exhaust->sceneObject()->parent(), ship);
  EXPECT_EQ(exhaust->transform()->localPosition(), (Vector3{1.0f, 0.0f, 0.0f}));
  // The offset of 1 is scaled by the ship's 2, which gives 10 + 2 = 12.
  EXPECT_EQ(exhaust->transform()->position(), (Vector3{12.0f, 0.0f, 0.0f}));
  auto& trail = *exhaust->trailRenderers[0];
  StepFrames(3);
  ship->transform().set_position({20.0f, 0.0f, 0.0f});
  Step();
  // Without points the loop at the end would pass without checking anything.
  ASSERT_GT(trail.positionCount(), 1);
  // Played again elsewhere: the old trail is pulled to the new place.
  exhaust->Destroy();
  EffectInstance* again = Play(kSpark, -1.0f);
  // trail belongs to the first holder, so the check below has a meaning only if that same holder
  // is played again.
  ASSERT_EQ(again, exhaust);
  // Points left near the ship would draw a streak from there to the new place.
  for (int32_t i = 0; i < trail.positionCount(); ++i) EXPECT_EQ(trail.GetPosition(i), kOrigin);
}

TEST_F(SysEffectTest, IdleHoldersExpireOnePerFrameOrNever) {
  for (float expire : {30.0f, -1.0f}) {
    SCOPED_TRACE(expire);
    // Both rounds share one test, so each needs a fresh engine. The expiry time must be set before
    // Play first asks for the service, and the manifest has to be loaded again.
    RestartEngine();
    effectExpire = expire;
    ASSERT_TRUE(LoadManifestNow());
    EffectInstance* a = Play(kSpark, -1.0f);
    EffectInstance* b = Play(kSmoke, -1.0f);
    a->Destroy();
    b->Destroy();
    float idleSince = engine::Time::realtimeSinceStartup();
    Step(30.0f);  // exactly 30 s: not yet
    EXPECT_EQ(Effects().pool.Count(), 2);
    StepFrames(2);  // the cursor wraps, then a goes
    // A negative expiry time turns expiry off, so both holders stay.
    EXPECT_EQ(Effects().pool.Count(), expire < 0 ? 2 : 1);
    // One frame removes at most one holder, so b goes a frame after a.
    Step();
    EXPECT_EQ(Effects().pool.Count(), expire < 0 ? 2 : 0);
    EXPECT_GT(engine::Time::realtimeSinceStartup(), idleSince + 30.0f);
  }
}

TEST_F(SysEffectTest, AsyncTemplateStartsAsFarInAsTheLoadTook) {
  const float called = engine::Time::time();
  EffectInstance* smoke = Effects().PlayAtAsync(kSmoke, kOrigin, kOrigin, kOne, -1.0f, 0.25f);
  EXPECT_EQ(smoke->attach(), nullptr);
  StepUntil([&] { return smoke->attach() != nullptr; });
  const float took = engine::Time::time() - called;
  // If no time had passed, the next check could not tell whether the load time was added.
  ASSERT_GT(took, 0.0f);
  // The time spent loading is added to the requested start: a load of 0.25 s would put the
  // particles at 0.5 s.
  EXPECT_NEAR(smoke->particles[0]->time(), took + 0.25f, 1e-4f);
}

TEST_F(SysEffectTest, UnknownNamePlaysEmptyAndAnOutsideDestroyedHolderIsForgotten) {
  LogCapture log;
  EffectInstance* empty = Play("Assets/Effects/None.tmpl", 0.5f);
  EXPECT_EQ(empty->attach(), nullptr);
  // Four steps make 0.5 s, so the duration runs out as usual even though there is no clone.
  StepFrames(4);
  EXPECT_TRUE(Idle(empty));

  EffectInstance* smoke = Play(kSmoke, -1.0f);
  // This goes past the service, which notices the loss at the next step.
  engine::DestroyNow(smoke->sceneObject());
  Step();
  EXPECT_FALSE(Effects().instances.Contains(smoke));
  // The holder must not go to the pool, because its scene object is gone and could not be played
  // again.
  EXPECT_FALSE(Idle(smoke));
  EXPECT_EQ(Effects().name2instances.count(kSmoke), 0u);
}

}  // namespace
}  // namespace brio::test
