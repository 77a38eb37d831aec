// What SysAudio's channels really mix, read back from the wave-file
// backend (the mixer runs on its own thread, in real time).
#include <algorithm>

#include <gtest/gtest.h>

#include <brio/engine/audio/audio_listener.h>
#include <brio/engine/scene_object.h>
#include "audio/audio_fixture.h"
#include "support/audio_capture.h"

namespace brio::test {
namespace {

class SysAudioMixingThreadTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    AudioCapture::Open();
    engine::SceneObject::Create("Ears")->Attach<engine::AudioListener>();
  }

  // A steady stretch of what the channels play now.
  StereoFrames Listen() {
    size_t mark = AudioCapture::Mark();
    Step();
    const auto rate = static_cast<double>(AudioCapture::Rate());
    StereoFrames frames = AudioCapture::Read(mark + static_cast<size_t>(rate * 0.15), static_cast<size_t>(rate * 0.25));
    Audio().DestroyAllAudios();
    return frames;
  }
};

TEST_F(SysAudioMixingThreadTest, HalfVolumeComesOutAtHalfAmplitude) {
  Audio().Play(1, kTone, true, 0, 0.5f, 0);
  StereoFrames half = Listen();
  EXPECT_NEAR(half.PeakLeft(), 0.4f, 0.02f);
  EXPECT_NEAR(half.PeakRight(), 0.4f, 0.02f);
  // The channel's volume multiplies the instance's.
  Channel(2).SetVolume(0.5f);
  Audio().Play(2, kTone, true, 0, 0.5f, 0);
  EXPECT_NEAR(Listen().PeakLeft(), 0.2f, 0.02f);
}

TEST_F(SysAudioMixingThreadTest, MutedChannelWritesSilence) {
  Channel(1).SetMute(true);
  Audio().Play(1, kTone, true, 0, 1.0f, 0);
  StereoFrames muted = Listen();
  EXPECT_LT(std::max(muted.PeakLeft(), muted.PeakRight()), 1e-3f);
}

TEST_F(SysAudioMixingThreadTest, SoundToTheRightOfTheListenerIsLouderOnTheRight) {
  Audio().PlayAt(1, kHum, {5.0f, 0.0f, 0.0f}, true, 0, 1.0f, 0);
  StereoFrames right = Listen();
  EXPECT_GT(right.RmsRight(), 0.2f);
  EXPECT_GT(right.RmsRight(), 4.0f * right.RmsLeft());
}

}  // namespace
}  // namespace brio::test
