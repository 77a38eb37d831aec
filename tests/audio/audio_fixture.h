#pragma once
// AudioTest: a bundle of sound clips ("Assets/Sound/…"), the manifest
// loaded, and SysAudio cloned from a built-in "Core/SysAudio" template with
// the settings a test gives (before its first use of Audio()).
#include <string>

#include <brio/audio/sys_audio.h>
#include "assets/asset_fixture.h"

namespace brio::test {

class AudioTest : public AssetTest {
 protected:
  // Clips: beep.wav 0.5 s, boom.wav 1 s, hum.ogg 0.25 s (mono 440 Hz at
  // 0.8), tone.wav 1 s of stereo 440 Hz at 0.8.
  static constexpr const char* kBeep = "Assets/Sound/beep.wav";
  static constexpr const char* kBoom = "Assets/Sound/boom.wav";
  static constexpr const char* kHum = "Assets/Sound/hum.ogg";
  static constexpr const char* kTone = "Assets/Sound/tone.wav";

  AudioTest();
  void SetUp() override;

  // The template's component settings, read when Audio() first creates
  // the service.
  std::string settings = "channelCount: 2, expire: 30";
  SysAudio& Audio();
  AudioChannel& Channel(int32_t id) { return Audio().GetChannel(id); }
};

}  // namespace brio::test
