// The audio player's own state on the manual clock: what plays, for how
// long, and what the device is told (gain and direction), without listening.
#include <memory>

#include <gtest/gtest.h>

#include <brio/engine/audio/audio_listener.h>
#include <brio/engine/audio/audio_player.h>
#include <brio/engine/scene_object.h>
#include <brio/testing/engine_fixture.h>
#include "support/sound_samples.h"

namespace brio::engine {
namespace {

// One player with a one-second clip, moved on by hand. Where a test checks the time, its steps are
// 0.25 or 0.5 s, which a float holds exactly, so EXPECT_EQ needs no tolerance.
class AudioPlayerTest : public test::EngineFixture {
 protected:
  AudioPlayerTest() : clip(std::make_shared<SoundClip>("one second", 1, 8000, test::Tone(440.0f, 1.0f, 0.5f, 1, 8000))) {
    player = SceneObject::Create("Speaker")->Attach<AudioPlayer>();
    player->set_clip(clip.get());
  }

  // The player gets a bare pointer from this reference. Once a test resets it, the player's clip()
  // reads null.
  std::shared_ptr<SoundClip> clip;
  AudioPlayer* player;
};

TEST_F(AudioPlayerTest, OneShotEndsInTheFrameItsTimeReachesTheLength) {
  player->Play();
  EXPECT_TRUE(player->isPlaying());
  StepFrames(3, 0.25f);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(player->time(), 0.75f);
  // The fourth quarter second brings the time to 1.0, the clip's length. The player stops in that
  // same frame and its time goes back to 0 rather than staying at 1.
  Step(0.25f);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(player->time(), 0.0f);
}

TEST_F(AudioPlayerTest, PauseHoldsTheTimeAndLoopWrapsIt) {
  player->loop = true;
  player->Play();
  StepFrames(2, 0.5f);
  EXPECT_EQ(player->time(), 0.0f);  // 1 s played: wrapped
  Step(0.25f);
  player->Pause();
  EXPECT_FALSE(player->isPlaying());
  EXPECT_TRUE(player->isPaused());
  StepFrames(4, 0.5f);
  EXPECT_EQ(player->time(), 0.25f);
  // Resuming goes on from the held 0.25 s, so one more half second gives 0.75.
  player->UnPause();
  Step(0.5f);
  EXPECT_EQ(player->time(), 0.75f);
  player->Stop();
  EXPECT_FALSE(player->isPlaying() || player->isPaused());
}

TEST_F(AudioPlayerTest, InactiveOrClipLessPlayersDoNotStartAndDeactivationStops) {
  player->sceneObject().set_ownActive(false);
  player->Play();
  EXPECT_FALSE(player->isPlaying());
  player->sceneObject().set_ownActive(true);
  player->Play();
  // No step follows, so the stop has to happen inside the deactivation itself, not in the next
  // frame.
  player->sceneObject().set_ownActive(false);
  EXPECT_FALSE(player->isPlaying());

  // Active again, so that the null clip alone is left to prevent the start.
  player->sceneObject().set_ownActive(true);
  player->set_clip(nullptr);
  player->Play();
  EXPECT_FALSE(player->isPlaying());
}

TEST_F(AudioPlayerTest, AClipUnloadedWhilePlayingPlaysToItsEnd) {
  player->Play();
  clip.reset();
  EXPECT_EQ(player->clip(), nullptr);
  StepFrames(2, 0.25f);
  EXPECT_TRUE(player->isPlaying());
  // Half a second has been played so far. Four more quarters make 1.5 s, past the one-second
  // length, so playback ends by time even though clip() is already null.
  StepFrames(4, 0.25f);
  EXPECT_FALSE(player->isPlaying());
}

TEST_F(AudioPlayerTest, GainAndDirectionFollowBlendRolloffAndListener) {
  auto* ears = SceneObject::Create("Ears")->Attach<AudioListener>();
  ears->transform().set_position({0.0f, 0.0f, -10.0f});
  player->minDistance = 15.0f;
  player->maxDistance = 20.0f;
  struct Case {
    const char* name;
    Vector3 position;
    float blend, volume;
    bool mute;
    float gain;
    Vector3 direction;
  };
  // The listener sits at z = -10. At z = 7.5 the distance is 17.5, and the linear roll-off gives
  // (20 - 17.5) / (20 - 15) = 0.5. At half blend the flat gain 1 and the distant gain 0 average to
  // 0.5, and forward and left are mixed equally and then normalised.
  const Case cases[] = {
      {"2D ignores place", {30.0f, 0.0f, -10.0f}, 0.0f, 0.5f, false, 0.5f, Vector3::forward()},
      {"3D within min distance", {10.0f, 0.0f, -10.0f}, 1.0f, 1.0f, false, 1.0f, Vector3::right()},
      {"3D halfway to max", {0.0f, 0.0f, 7.5f}, 1.0f, 1.0f, false, 0.5f, Vector3::forward()},
      {"3D beyond max", {-30.0f, 0.0f, -10.0f}, 1.0f, 1.0f, false, 0.0f, -Vector3::right()},
      {"half blend", {-30.0f, 0.0f, -10.0f}, 0.5f, 1.0f, false, 0.5f, Vector3{-0.5f, 0.0f, 0.5f} / 0.70710678f},
      {"volume clamped", {0.0f, 0.0f, 0.0f}, 0.0f, 3.0f, false, 1.0f, Vector3::forward()},
      {"mute", {0.0f, 0.0f, 0.0f}, 0.0f, 1.0f, true, 0.0f, Vector3::forward()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player->transform().set_position(c.position);
    player->spatialBlend = c.blend;
    player->volume = c.volume;
    player->mute = c.mute;
    player->loop = true;
    player->Play();
    // The applied gain and direction are read after a step, once the fields set above have been
    // taken up.
    Step();
    EXPECT_NEAR(player->appliedGain(), c.gain, 1e-5f);
    EXPECT_NEAR(player->appliedDirection().x, c.direction.x, 1e-5f);
    EXPECT_NEAR(player->appliedDirection().z, c.direction.z, 1e-5f);
  }
}

}  // namespace
}  // namespace brio::engine
