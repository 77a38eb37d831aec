// What OpenAL Soft really mixes for the engine's players, read back from its
// wave-file backend. The mixing runs on the device's own thread in real
// time, so these tests wait (in real time) for the frames they check; the
// engine's side still steps the manual clock.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <brio/engine/audio/audio_listener.h>
#include <brio/engine/audio/audio_player.h>
#include <brio/engine/scene_object.h>
#include "support/audio_capture.h"
#include <brio/testing/engine_fixture.h>
#include "support/sound_samples.h"

namespace brio::engine {
namespace {

using test::AudioCapture;
using test::StereoFrames;

class AudioMixingThreadTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    AudioCapture::Open();
    listener = SceneObject::Create("Ears")->Attach<AudioListener>();
  }

  // A looping tone at `volume`, mixed for a while and read back.
  StereoFrames Mix(const std::shared_ptr<SoundClip>& clip, float volume, bool mute = false, float blend = 0.0f,
                   Vector3 position = Vector3::zero()) {
    auto* object = SceneObject::Create("Speaker");
    object->transform().set_position(position);
    auto* player = object->Attach<AudioPlayer>();
    player->set_clip(clip.get());
    player->loop = true;
    player->volume = volume;
    player->mute = mute;
    player->spatialBlend = blend;
    player->minDistance = 15.0f;
    player->maxDistance = 20.0f;
    size_t mark = AudioCapture::Mark();
    player->Play();
    Step();
    // Past the device's latency (and the file's write buffer, which can
    // still hold the end of the sound before), a steady stretch of tone.
    const auto rate = static_cast<double>(AudioCapture::Rate());
    StereoFrames frames = AudioCapture::Read(mark + static_cast<size_t>(rate * 0.15), static_cast<size_t>(rate * 0.25));
    DestroyNow(object);
    return frames;
  }

  AudioListener* listener = nullptr;
};

std::shared_ptr<SoundClip> ToneClip(int channels, float seconds = 1.0f) {
  return std::make_shared<SoundClip>("tone", channels, 44100, test::Tone(440.0f, seconds, 0.8f, channels));
}

TEST_F(AudioMixingThreadTest, VolumeScalesTheMixedAmplitude) {
  // A stereo clip plays unpanned: each channel carries the clip times the volume.
  StereoFrames full = Mix(ToneClip(2), 1.0f);
  StereoFrames half = Mix(ToneClip(2), 0.5f);
  EXPECT_NEAR(full.PeakLeft(), 0.8f, 0.02f);
  EXPECT_NEAR(full.PeakRight(), 0.8f, 0.02f);
  EXPECT_NEAR(half.PeakLeft(), 0.4f, 0.02f);
  EXPECT_NEAR(half.PeakRight(), 0.4f, 0.02f);
  // A mono clip is panned to the centre, by whatever law the mixer uses: at
  // half the volume it still comes out at half the amplitude.
  StereoFrames monoFull = Mix(ToneClip(1), 1.0f);
  StereoFrames monoHalf = Mix(ToneClip(1), 0.5f);
  ASSERT_GT(monoFull.PeakLeft(), 0.3f);
  EXPECT_NEAR(monoHalf.PeakLeft() / monoFull.PeakLeft(), 0.5f, 0.03f);
  EXPECT_NEAR(monoHalf.PeakRight() / monoFull.PeakRight(), 0.5f, 0.03f);
}

TEST_F(AudioMixingThreadTest, MutedPlayerWritesSilence) {
  StereoFrames muted = Mix(ToneClip(1), 1.0f, true);
  EXPECT_LT(muted.PeakLeft(), 1e-3f);
  EXPECT_LT(muted.PeakRight(), 1e-3f);
}

TEST_F(AudioMixingThreadTest, SoundToTheRightOfTheListenerIsLouderOnTheRight) {
  listener->transform().set_position({100.0f, 0.0f, 0.0f});
  StereoFrames right = Mix(ToneClip(1), 1.0f, false, 1.0f, {105.0f, 0.0f, 0.0f});
  EXPECT_GT(right.RmsRight(), 0.2f);
  EXPECT_GT(right.RmsRight(), 4.0f * right.RmsLeft());
  // Turned half round, the same sound is on the listener's left.
  listener->transform().set_eulerDegrees({0.0f, 180.0f, 0.0f});
  StereoFrames left = Mix(ToneClip(1), 1.0f, false, 1.0f, {105.0f, 0.0f, 0.0f});
  EXPECT_GT(left.RmsLeft(), 4.0f * left.RmsRight());
  // Beyond the maximum distance of the linear roll-off nothing is heard.
  StereoFrames far = Mix(ToneClip(1), 1.0f, false, 1.0f, {125.0f, 0.0f, 0.0f});
  EXPECT_LT(std::max(far.PeakLeft(), far.PeakRight()), 1e-3f);
}

TEST_F(AudioMixingThreadTest, OneShotClipLastsItsLength) {
  auto clip = ToneClip(2, 0.25f);
  auto* player = SceneObject::Create("Speaker")->Attach<AudioPlayer>();
  player->set_clip(clip.get());
  size_t mark = AudioCapture::Mark();
  player->Play();
  StereoFrames frames = AudioCapture::Read(mark, static_cast<size_t>(AudioCapture::Rate() * 0.6));
  EXPECT_NEAR(static_cast<double>(frames.LoudSpan(0.01f)) / AudioCapture::Rate(), 0.25, 0.01);
}

}  // namespace
}  // namespace brio::engine
