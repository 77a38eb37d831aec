// Animation players, animators and trails on the manual clock.
#include <gtest/gtest.h>

#include <brio/engine/animation/animation_player.h>
#include <brio/engine/animation/animator.h>
#include <brio/engine/effects/trail_renderer.h>
#include <brio/engine/error.h>
#include <brio/engine/scene_object.h>
#include <brio/testing/engine_fixture.h>
#include <brio/testing/log_capture.h>

namespace brio::engine {
namespace {

// x of the child "Blade" from 0 to 10 over one second.
AnimationClip Slide(const char* name, WrapMode wrap) {
  // The curve is a straight line, so x is ten times the clip time. The expected positions below
  // follow from that.
  return {name, 1.0f, wrap, {{"Blade", AnimatedProperty::PositionX, Curve::Linear(0.0f, 0.0f, 1.0f, 10.0f)}}};
}

class AnimationTest : public test::EngineFixture {
 protected:
  // Members are initialised in the order of their declaration, so root exists by the time blade is
  // created under it. The child has to be named "Blade" because the clips find it by that path.
  AnimationTest() : root(SceneObject::Create("Effect")), blade(SceneObject::Create("Blade", root)) {}
  float x() const { return blade->transform().localPosition().x; }

  SceneObject* root;
  SceneObject* blade;
};

TEST_F(AnimationTest, PlayerPlaysNamedClipsAtTheirSpeedAndWrapsThem) {
  auto* player = root->Attach<AnimationPlayer>();
  player->playAutomatically = false;
  player->clips = {Slide("once", WrapMode::Once), Slide("loop", WrapMode::Loop), Slide("pingpong", WrapMode::PingPong)};
  EXPECT_FALSE(player->Play("missing"));
  struct Case {
    const char* clip;
    float speed;
    int frames;  // of 0.125 s
    float x;
    bool playing;
  };
  // Clip time is frames × 0.125 s × speed. "loop" reaches 1.25 s and wraps to 0.25, so x is 2.5.
  // "pingpong" reaches 1.5 s and is halfway back, so x is 5.
  const Case cases[] = {
      {"once", 1.0f, 4, 5.0f, true},
      {"once", 2.0f, 4, 10.0f, false},  // held at the end, stopped
      {"loop", 2.0f, 5, 2.5f, true},
      {"pingpong", 1.0f, 12, 5.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    ASSERT_TRUE(player->Play(c.clip));
    (*player)[c.clip]->speed = c.speed;
    StepFrames(c.frames);
    EXPECT_FLOAT_EQ(x(), c.x);
    EXPECT_EQ(player->IsPlaying(c.clip), c.playing);
  }
  player->Play("loop");
  // "pingpong" was still running after the last row, so starting "loop" must have stopped it.
  EXPECT_FALSE(player->IsPlaying("pingpong"));
  (*player)["loop"]->time = 0.25f;
  // Sample applies the pose at once, without a frame in between: time 0.25 gives x = 2.5.
  player->Sample();
  EXPECT_FLOAT_EQ(x(), 2.5f);
}

TEST_F(AnimationTest, PlayerStartsItsDefaultClipWhenEnabled) {
  // The object is inactive while the player is filled in, so the clips and the default are in
  // place when it is first enabled.
  root->set_ownActive(false);
  auto* player = root->Attach<AnimationPlayer>();
  player->clips = {Slide("a", WrapMode::Loop), Slide("b", WrapMode::Loop)};
  player->defaultClip = "b";
  root->set_ownActive(true);
  EXPECT_TRUE(player->IsPlaying("b"));
  EXPECT_FALSE(player->IsPlaying("a"));
}

TEST_F(AnimationTest, AnimatorStateSpeedAndPlaybackTime) {
  auto* animator = root->Attach<Animator>();
  animator->states = {Slide("idle", WrapMode::Loop), Slide("hit", WrapMode::Once)};
  animator->speed = 0.5f;
  // No state was asked for, so the first one plays by itself: 4 × 0.125 s at half speed is 0.25,
  // and x is 2.5.
  StepFrames(4);
  EXPECT_EQ(animator->currentState(), "idle");
  EXPECT_FLOAT_EQ(x(), 2.5f);
  ASSERT_TRUE(animator->Play("hit", 0.5f));
  // Play and set_playbackTime both move the blade at once, without a step.
  EXPECT_FLOAT_EQ(x(), 5.0f);
  animator->set_playbackTime(0.8f);
  EXPECT_FLOAT_EQ(x(), 8.0f);
  // Eight steps at half speed add 0.5 s to 0.8, which is past the clip's length of 1 s.
  StepFrames(8);
  EXPECT_FLOAT_EQ(x(), 10.0f);  // a Once state holds its end
  EXPECT_EQ(animator->currentState(), "hit");
}

TEST_F(AnimationTest, AnimatorWarnsOnlyWhenAskedTo) {
  auto* animator = root->Attach<Animator>();
  for (bool warnings : {true, false}) {
    SCOPED_TRACE(warnings);
    test::LogCapture log;
    animator->logWarnings = warnings;
    EXPECT_FALSE(animator->Play("missing"));
    animator->set_playbackTime(1.0f);  // no state to play
    // One warning comes from the unknown state and one from setting a time with no state.
    EXPECT_EQ(log.OfType(LogType::Warning).size(), warnings ? 2u : 0u);
  }
}

TEST_F(AnimationTest, TrailKeepsPointsForItsTimeAndTheyCanBeMoved) {
  auto* trail = root->Attach<TrailRenderer>();
  trail->time = 0.5f;
  trail->minVertexDistance = 1.0f;
  for (float at : {0.0f, 0.5f, 2.0f, 3.0f, 5.0f}) {
    root->transform().set_position({at, 0.0f, 0.0f});
    Step();
  }
  // 0.5 was too near 0 to count; the points of the first frames have expired.
  ASSERT_EQ(trail->positionCount(), 3);
  // Points are ordered from oldest to newest. The one at 0 was made four steps, or 0.5 s, before
  // the last and has just expired, which leaves 2, 3 and 5.
  EXPECT_EQ(trail->GetPosition(0).x, 2.0f);
  EXPECT_EQ(trail->GetPosition(2).x, 5.0f);
  EXPECT_FLOAT_EQ(trail->WidthOf(2), 1.0f);
  // The point at 2 is two steps, or 0.25 s, old. That is half the trail's time, so half the width
  // is left.
  EXPECT_FLOAT_EQ(trail->WidthOf(0), 0.5f);
  for (int32_t i = 0; i < trail->positionCount(); ++i) trail->SetPosition(i, {9.0f, 9.0f, 9.0f});
  EXPECT_EQ(trail->GetPosition(1), (Vector3{9.0f, 9.0f, 9.0f}));
  // Index 3 equals the count and is already out of range.
  EXPECT_THROW(trail->GetPosition(3), Error);
  trail->emitting = false;
  // With no new points, four steps cover the whole 0.5 s, so even the newest point expires.
  StepFrames(4);
  EXPECT_EQ(trail->positionCount(), 0);
}

}  // namespace
}  // namespace brio::engine
