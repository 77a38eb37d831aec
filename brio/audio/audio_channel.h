#pragma once
// AudioChannel: a numbered group of sounds with its own volume, mute, limit
// of sounds playing at once, and pool of stopped instances by clip (the
// lists instances, name2instances, pool and poll of named_pool.h).
//
// Limits, checked when a sound starts: the request's insCount (more than
// that many instances of the same clip: the oldest of them is stopped),
// then maxCount (more than that many sounds in the channel: the oldest is
// stopped). Each limit stops at most one sound per request, never the one
// just started. Stopped instances wait in `pool` under the channel's
// transform; each frame one of them is checked for expiry.
#include <cstdint>
#include <string>

#include <brio/audio/audio_instance.h>
#include <brio/core/named_pool.h>
#include <brio/engine/math/vector3.h>
#include <brio/engine/transform.h>

namespace brio {

class AudioChannel : public NamedPool<AudioInstance> {
 public:
  AudioChannel(engine::Transform* transform, int32_t maxCount);

  // SysAudio's transform: parent of pooled instances, default parent of
  // attached sounds.
  engine::Transform* transform;
  float volume() const { return volume_; }
  bool mute() const { return mute_; }
  // The most sounds at once; below 1 no limit.
  int32_t maxCount = -1;

  void SetMaxCount(int32_t value) { maxCount = value; }
  // Stored and applied to every playing instance.
  AudioChannel& SetMute(bool value);
  // Clamped to 0..1, stored and applied to every playing instance.
  AudioChannel& SetVolume(float value);

  AudioInstance* Play(const std::string& name, bool loop, float fadein, float volume, int32_t insCount, float expire = 0.0f);
  AudioInstance* PlayAsync(const std::string& name, bool loop, float fadein, float volume, int32_t insCount,
                           float expire = 0.0f);
  // 3D sounds at a world position.
  AudioInstance* PlayAt(const std::string& name, engine::Vector3 position, bool loop, float fadein, float volume,
                        int32_t insCount, float expire = 0.0f);
  AudioInstance* PlayAtAsync(const std::string& name, engine::Vector3 position, bool loop, float fadein, float volume,
                             int32_t insCount, float expire = 0.0f);
  // 3D sounds that follow `parent` (the channel's transform for null),
  // keeping the instance's local placement values.
  AudioInstance* PlayAttach(const std::string& name, engine::Transform* parent, bool loop, float fadein, float volume,
                            int32_t insCount, float expire = 0.0f);
  AudioInstance* PlayAttachAsync(const std::string& name, engine::Transform* parent, bool loop, float fadein,
                                 float volume, int32_t insCount, float expire = 0.0f);

  void PauseAllAudios();
  void ResumeAllAudios();
  // Stops the instance and pools it; nothing when it is not playing here.
  void DestroyAudio(AudioInstance* instance) { End(instance); }
  // Destroys every playing instance's object, then every pool's.
  void DestroyAllAudios();
  void DestroyAllPools() { DestroyAllIdle(); }
  void Dispose() { DestroyAllAudios(); }

 private:
  AudioInstance* Pop(const std::string& name, bool spatialBlend);
  void AddInstance(AudioInstance* instance, int32_t insCount);
  void Attach(AudioInstance* instance, engine::Transform* parent);

  float volume_ = 1.0f;
  bool mute_ = false;
};

}  // namespace brio
