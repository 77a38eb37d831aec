/*
 * Fills a sound bundle with four generated clips, then builds it and loads its manifest before
 * each test body. The service's template is written only when Audio() finds no service, so a test
 * can still change the settings until then.
 */
#include "audio/audio_fixture.h"

#include <filesystem>

#include <brio/engine/application.h>
#include <brio/engine/resources.h>
#include "support/sound_samples.h"
#include "support/temp_dir.h"

namespace brio::test {
namespace {

std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

AudioTest::AudioTest() {
  Add(kBeep, Text(ToneWave(440.0f, 0.5f, 0.8f)));
  Add(kBoom, Text(ToneWave(110.0f, 1.0f, 0.8f)));
  Add(kHum, Text(EncodeVorbis(Tone(440.0f, 0.25f, 0.8f), 1, 44100)));
  Add(kTone, Text(ToneWave(440.0f, 1.0f, 0.8f, 2)));
}

void AudioTest::SetUp() {
  Build();
  ASSERT_TRUE(LoadManifestNow());
}

SysAudio& AudioTest::Audio() {
  if (!SysAudio::IsValid()) {
    WriteFile(std::filesystem::path(engine::Application::resourcesPath()) / "Core" / "SysAudio.tmpl",
              "object \"SysAudio\" {\n  component SysAudio { " + settings + " }\n}\n");
    // Drops cached resources so that the template just written is the one read.
    engine::Resources::ClearCache();
  }
  return *SysAudio::Instance();
}

}  // namespace brio::test
