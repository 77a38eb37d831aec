// SysAudio's channels, limits, pools and fades, frame by frame on the
// manual clock (steps of 0.125 s of real time).
#include <vector>

#include <gtest/gtest.h>

#include <brio/engine/error.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/time.h>
#include "audio/audio_fixture.h"
#include <brio/testing/log_capture.h>

namespace brio::test {
namespace {

using engine::SceneObject;

bool Pooled(AudioChannel& channel, AudioInstance* instance) { return channel.pool.Contains(instance); }

class SysAudioTest : public AudioTest {};

TEST_F(SysAudioTest, DefaultChannelsAndChannelZeroPlaysOneSoundAtATime) {
  ASSERT_EQ(Audio().channels.size(), 3u);
  EXPECT_EQ(Channel(0).maxCount, 1);
  EXPECT_EQ(Channel(2).maxCount, -1);
  EXPECT_THROW(Audio().GetChannel(3), Error);
  EXPECT_THROW(Audio().Play(-1, kBeep, false, 0, 1, 0), Error);

  AudioInstance* first = Audio().Play(0, kBeep, false, 0, 1, 0);
  AudioInstance* second = Audio().Play(0, kBoom, false, 0, 1, 0);
  EXPECT_EQ(Channel(0).instances.Count(), 1);
  EXPECT_EQ(Channel(0).instances[0], second);
  EXPECT_TRUE(second->audioSource()->isPlaying());
  // The first went to the pool: stopped, deactivated, under the service.
  ASSERT_TRUE(Pooled(Channel(0), first));
  EXPECT_FALSE(first->sceneObject()->ownActive());
  EXPECT_FALSE(first->audioSource()->isPlaying());
  EXPECT_EQ(first->sceneObject()->parent(), &Audio().sceneObject());
  EXPECT_EQ(Channel(0).name2instances.count(kBeep), 0u);
}

TEST_F(SysAudioTest, ClipAndChannelLimitsStopTheOldestOneEach) {
  struct Case {
    const char* name;
    int32_t maxCount, insCount;
    std::vector<const char*> clips;  // played in order on channel 1
    std::vector<int> playing;        // indexes into clips, in start order
  };
  const Case cases[] = {
      {"no limits", -1, 0, {kBeep, kBeep, kBeep}, {0, 1, 2}},
      {"third of a clip stops the oldest of three", -1, 2, {kBeep, kBoom, kBeep, kBeep}, {1, 2, 3}},
      {"third in the channel stops the channel's oldest", 2, 0, {kBeep, kBoom, kHum}, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Channel(1).SetMaxCount(c.maxCount);
    std::vector<AudioInstance*> started;
    for (const char* clip : c.clips) started.push_back(Audio().Play(1, clip, true, 0, 1, c.insCount));
    ASSERT_EQ(Channel(1).instances.Count(), static_cast<int32_t>(c.playing.size()));
    for (size_t i = 0; i < c.playing.size(); ++i) EXPECT_EQ(Channel(1).instances[static_cast<int32_t>(i)], started[c.playing[i]]);
    EXPECT_EQ(Channel(1).pool.Count(), static_cast<int32_t>(c.clips.size() - c.playing.size()));
    Audio().DestroyAllAudios();
  }
  // One request over both limits: each ends one sound, and no more.
  Channel(1).SetMaxCount(-1);
  AudioInstance* beep = Audio().Play(1, kBeep, true, 0, 1, 0);
  Audio().Play(1, kBoom, true, 0, 1, 0);
  AudioInstance* hum = Audio().Play(1, kHum, true, 0, 1, 0);
  Channel(1).SetMaxCount(1);
  AudioInstance* boom = Audio().Play(1, kBoom, true, 0, 1, 1);
  ASSERT_EQ(Channel(1).instances.Count(), 2);
  EXPECT_EQ(Channel(1).instances[0], hum);
  EXPECT_EQ(Channel(1).instances[1], boom);
  EXPECT_TRUE(Pooled(Channel(1), beep));
}

TEST_F(SysAudioTest, FinishedOneShotGoesToThePoolInTheFrameItsDurationPasses) {
  AudioInstance* beep = Audio().Play(1, kBeep, false, 0, 1, 0);
  EXPECT_FLOAT_EQ(beep->duration, 0.5f);
  StepFrames(3);
  EXPECT_TRUE(Channel(1).instances.Contains(beep));
  Step();  // 0.5 s
  EXPECT_FALSE(Channel(1).instances.Contains(beep));
  EXPECT_TRUE(Pooled(Channel(1), beep));
  EXPECT_EQ(Channel(1).name2instances.count(kBeep), 0u);

  // The next request for the clip takes the same instance and clip.
  engine::SoundClip* clip = beep->audioSource()->clip();
  ASSERT_NE(clip, nullptr);
  AudioInstance* again = Audio().PlayAsync(1, kBeep, false, 0, 1, 0);
  EXPECT_EQ(again, beep);
  EXPECT_EQ(again->audioSource()->clip(), clip);
  EXPECT_FALSE(again->loading());  // nothing was requested
  EXPECT_FLOAT_EQ(again->duration, 0.5f);
  EXPECT_TRUE(again->sceneObject()->ownActive());
  EXPECT_EQ(again->sceneObject()->parent(), nullptr);
  // A pooled instance of another channel is not shared.
  EXPECT_NE(Audio().Play(2, kBeep, false, 0, 1, 0), beep);
}

TEST_F(SysAudioTest, ExpiryChecksOnePooledInstancePerFrame) {
  // Three sounds stopped at 0 s; the second may stay 10 s longer.
  AudioInstance* a = Audio().Play(1, kBeep, true, 0, 1, 0);
  AudioInstance* b = Audio().Play(1, kBoom, true, 0, 1, 0, 10.0f);
  AudioInstance* c = Audio().Play(1, kHum, true, 0, 1, 0);
  for (AudioInstance* instance : {a, b, c}) instance->Destroy();
  ASSERT_EQ(Channel(1).pool.Count(), 3);
  Step(30.0f);  // now = unusedTime + 30: not later, kept; the cursor moves on
  EXPECT_EQ(Channel(1).pool.Count(), 3);
  EXPECT_EQ(Channel(1).poll, 1);
  // Each frame looks at one: b is young, c expires, then the cursor wraps
  // (a frame without a check) and a expires.
  const std::vector<std::pair<int32_t, int32_t>> frames = {{3, 2}, {2, 2}, {2, 0}, {1, 0}, {1, 1}, {1, 0}};
  for (auto [count, poll] : frames) {
    Step();
    EXPECT_EQ(Channel(1).pool.Count(), count);
    EXPECT_EQ(Channel(1).poll, poll);
  }
  EXPECT_EQ(Channel(1).pool[0], b);
  EXPECT_EQ(a->sceneObject(), nullptr);
  // b goes in the first check after 40 s: at 39.75 s it is kept, the next
  // frame wraps, at 40 s it is not yet later, the next wraps, then 40.25 s.
  Step(9.0f);
  StepFrames(3);
  EXPECT_EQ(Channel(1).pool.Count(), 1);
  Step();
  EXPECT_EQ(Channel(1).pool.Count(), 0);
}

TEST_F(SysAudioTest, NegativeExpireKeepsPooledInstances) {
  settings = "channelCount: 1, expire: -1";
  ASSERT_EQ(Audio().channels.size(), 2u);
  Audio().Play(1, kBeep, false, 0, 1, 0);
  StepFrames(4);
  ASSERT_EQ(Channel(1).pool.Count(), 1);
  for (int i = 0; i < 10; ++i) Step(100.0f);
  EXPECT_EQ(Channel(1).pool.Count(), 1);
}

TEST_F(SysAudioTest, ChannelVolumeIsClampedAndScalesEachInstancesOwnVolume) {
  AudioInstance* half = Audio().Play(1, kBeep, true, 0, 0.5f, 0);
  for (auto [set, stored] : std::vector<std::pair<float, float>>{{2.0f, 1.0f}, {-1.0f, 0.0f}, {0.5f, 0.5f}}) {
    Channel(1).SetVolume(set);
    EXPECT_EQ(Channel(1).volume(), stored);
    EXPECT_FLOAT_EQ(half->audioSource()->volume, 0.5f * stored);
  }
  // New sounds start at the channel's volume, and its mute.
  Channel(1).SetMute(true);
  AudioInstance* full = Audio().Play(1, kBoom, true, 0, 1.0f, 0);
  EXPECT_FLOAT_EQ(full->audioSource()->volume, 0.5f);
  EXPECT_TRUE(full->audioSource()->mute);
  EXPECT_TRUE(half->audioSource()->mute);
  Channel(1).SetMute(false);
  EXPECT_FALSE(full->audioSource()->mute);
}

TEST_F(SysAudioTest, FadeInReachesTheChannelVolumeLinearly) {
  Channel(1).SetVolume(0.8f);
  AudioInstance* fading = Audio().Play(1, kBoom, true, 2.0f, 0.5f, 0);
  EXPECT_FLOAT_EQ(fading->audioSource()->volume, 0.4f);  // full until the first update
  for (float expected : {0.1f, 0.2f, 0.3f, 0.4f, 0.4f}) {
    Step(0.5f);
    EXPECT_FLOAT_EQ(fading->audioSource()->volume, expected);
  }
  EXPECT_EQ(fading->fadein, 0.0f);
}

TEST_F(SysAudioTest, SoundsAtAPlaceOrAttachedAreSpatialAndDieWithTheirParent) {
  AudioInstance* at = Audio().PlayAt(1, kBeep, {3.0f, 0.0f, 4.0f}, true, 0, 1, 0);
  EXPECT_EQ(at->transform()->position(), (engine::Vector3{3.0f, 0.0f, 4.0f}));
  EXPECT_EQ(at->audioSource()->spatialBlend, 1.0f);
  EXPECT_EQ(at->audioSource()->minDistance, 15.0f);
  EXPECT_EQ(at->audioSource()->maxDistance, 20.0f);

  SceneObject* car = SceneObject::Create("Car");
  car->transform().set_position({10.0f, 0.0f, 0.0f});
  AudioInstance* engineSound = Audio().PlayAttach(1, kBoom, &car->transform(), true, 0, 1, 0);
  EXPECT_EQ(engineSound->sceneObject()->parent(), car);
  EXPECT_EQ(engineSound->transform()->position(), (engine::Vector3{10.0f, 0.0f, 0.0f}));
  // Reused for a 2D sound, the instance is plain again.
  at->Destroy();
  EXPECT_EQ(Audio().Play(1, kBeep, true, 0, 1, 0)->audioSource()->spatialBlend, 0.0f);

  engine::DestroyNow(car);
  EXPECT_TRUE(Channel(1).instances.Contains(engineSound));
  Step();
  EXPECT_FALSE(Channel(1).instances.Contains(engineSound));
  EXPECT_FALSE(Pooled(Channel(1), engineSound));
  EXPECT_EQ(Channel(1).name2instances.count(kBoom), 0u);
}

TEST_F(SysAudioTest, LoopsPlayUntilStoppedAndPauseKeepsThemRegistered) {
  AudioInstance* loop = Audio().Play(2, kBeep, true, 0, 1, 0);
  EXPECT_EQ(loop->duration, -1.0f);
  Audio().PauseAllAudios();
  EXPECT_TRUE(loop->audioSource()->isPaused());
  StepFrames(40);
  Audio().ResumeAllAudios();
  EXPECT_TRUE(loop->audioSource()->isPlaying());
  EXPECT_TRUE(Channel(2).instances.Contains(loop));
  Audio().DestroyAudio(loop);
  Audio().DestroyAudio(nullptr);
  EXPECT_TRUE(Pooled(Channel(2), loop));
  Audio().DestroyAllPools();
  EXPECT_EQ(Channel(2).pool.Count(), 0);
}

TEST_F(SysAudioTest, AsyncPlayWaitsForItsClipAndAMissingOneIsPooledWithout) {
  AudioInstance* hum = Audio().PlayAsync(1, kHum, false, 0, 1, 0);
  EXPECT_TRUE(hum->loading());
  EXPECT_EQ(hum->duration, -1.0f);
  StepUntil([&] { return !hum->loading(); });
  EXPECT_FLOAT_EQ(hum->duration, 0.25f);
  EXPECT_TRUE(hum->audioSource()->isPlaying());
  EXPECT_EQ(hum->elapsed, 0.0f);  // time counts from the clip's arrival

  LogCapture log;
  AudioInstance* missing = Audio().PlayAsync(1, "Assets/Sound/none.wav", false, 0, 1, 0);
  StepUntil([&] { return !missing->loading(); });
  EXPECT_TRUE(Pooled(Channel(1), missing));
  EXPECT_EQ(missing->audioSource()->clip(), nullptr);
  EXPECT_EQ(Audio().PlayAsync(1, "Assets/Sound/none.wav", false, 0, 1, 0), missing);
  EXPECT_TRUE(missing->loading());  // loads again
}

TEST_F(SysAudioTest, ASynchronousPlayWithoutAClipEndsAtTheNextUpdate) {
  LogCapture log;
  AudioInstance* missing = Audio().Play(1, "Assets/Sound/none.wav", false, 0, 1, 0);
  EXPECT_EQ(missing->duration, 0.0f);
  EXPECT_TRUE(Channel(1).instances.Contains(missing));
  Step();
  EXPECT_TRUE(Pooled(Channel(1), missing));
}

}  // namespace
}  // namespace brio::test
