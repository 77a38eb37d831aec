#pragma once
// AudioChannel: a numbered group of sounds with its own volume, mute, limit
// of sounds playing at once, and pools of stopped instances by clip.
//
// Limits, checked when a sound starts: the request's insCount (more than
// that many instances of the same clip: the oldest of them is stopped),
// then maxCount (more than that many sounds in the channel: the oldest is
// stopped). Each limit stops at most one sound per request, never the one
// just started. Stopped instances wait in `pool`; one of them is checked
// for expiry each frame by a cursor that goes round the pool.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <brio/audio/audio_instance.h>
#include <brio/core/better_list.h>
#include <brio/engine/math/vector3.h>
#include <brio/engine/transform.h>

namespace brio {

class AudioChannel {
 public:
  AudioChannel(engine::Transform* transform, int32_t maxCount);
  ~AudioChannel();
  AudioChannel(const AudioChannel&) = delete;
  AudioChannel& operator=(const AudioChannel&) = delete;

  // SysAudio's transform: parent of pooled instances, default parent of
  // attached sounds.
  engine::Transform* transform;
  float volume() const { return volume_; }
  bool mute() const { return mute_; }
  // Playing instances, in start order; by clip path, in start order.
  BetterList<AudioInstance*> instances;
  std::unordered_map<std::string, BetterList<AudioInstance*>*> name2instances;
  // Stopped instances, in the order they stopped.
  BetterList<AudioInstance*> pool;
  int32_t poll = 0;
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
  void DestroyAudio(AudioInstance* instance);
  // Destroys every playing instance's object, then every pool's.
  void DestroyAllAudios();
  void DestroyAllPools();
  void Dispose() { DestroyAllAudios(); }

  // One frame: ends the sounds that are over, then checks one pooled
  // instance for expiry (none with a negative `expire`).
  void Update(float deltaTime, float expire);

 private:
  AudioInstance* Pop(const std::string& name, bool spatialBlend);
  void Push(AudioInstance* instance);
  void AddInstance(AudioInstance* instance, int32_t insCount);
  AudioInstance* NewInstance(const std::string& name);
  void Drop(AudioInstance* instance);
  void Attach(AudioInstance* instance, engine::Transform* parent);

  float volume_ = 1.0f;
  bool mute_ = false;
  // Every instance record ever made here; dropped ones wait in spare_ for
  // reuse, so a pointer held by game code never dangles.
  std::vector<std::unique_ptr<AudioInstance>> records_;
  std::vector<AudioInstance*> spare_;
};

}  // namespace brio
