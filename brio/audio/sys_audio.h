#pragma once
// SysAudio: plays sound clips by asset path in numbered channels of pooled
// instances (see audio_channel.h). Channel 0 plays one sound at a time;
// channels 1 to channelCount have no limit. Every operation with a channel
// id fails with brio::Error for an id outside 0..channelCount.
//
// The service is cloned from the built-in template "Core/SysAudio", which
// may set channelCount and expire. Each frame it advances every channel in
// id order on the real time step. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <brio/audio/audio_channel.h>
#include <brio/core/mono_singleton.h>

namespace brio {

class SysAudio : public MonoSingleton<SysAudio> {
 public:
  static constexpr MonoSingletonAttribute monoSingleton{.path = "Core/SysAudio", .hideFlags = 0, .resource = true};

  // Ordinary channels made in addition to channel 0 (read at creation).
  int32_t channelCount = 2;
  // Seconds a pooled instance may wait idle; negative keeps them for ever.
  float expire = 30.0f;
  std::vector<std::unique_ptr<AudioChannel>> channels;

  AudioChannel& GetChannel(int32_t id);

  AudioInstance* Play(int32_t id, const std::string& name, bool loop, float fadein, float volume, int32_t insCount,
                      float expire = 0.0f);
  AudioInstance* PlayAsync(int32_t id, const std::string& name, bool loop, float fadein, float volume,
                           int32_t insCount, float expire = 0.0f);
  AudioInstance* PlayAt(int32_t id, const std::string& name, engine::Vector3 position, bool loop, float fadein,
                        float volume, int32_t insCount, float expire = 0.0f);
  AudioInstance* PlayAtAsync(int32_t id, const std::string& name, engine::Vector3 position, bool loop, float fadein,
                             float volume, int32_t insCount, float expire = 0.0f);
  AudioInstance* PlayAttach(int32_t id, const std::string& name, engine::Transform* parent, bool loop, float fadein,
                            float volume, int32_t insCount, float expire = 0.0f);
  AudioInstance* PlayAttachAsync(int32_t id, const std::string& name, engine::Transform* parent, bool loop,
                                 float fadein, float volume, int32_t insCount, float expire = 0.0f);

  // instance->Destroy(); nothing for null.
  void DestroyAudio(AudioInstance* instance);
  void PauseAllAudios();
  void ResumeAllAudios();
  // Every playing instance and then every pool, channel by channel.
  void DestroyAllAudios();
  void DestroyAllPools();

 protected:
  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroying() override;
};

}  // namespace brio
