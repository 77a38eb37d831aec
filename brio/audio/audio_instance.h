#pragma once
// AudioInstance: one sound of a channel, on a scene object of its own
// ("AudioInstance", kept across scenes) with one audio player. Instances
// are pooled by their channel: a stopped instance keeps its clip and waits,
// deactivated under SysAudio's object, for the next request of the same
// clip. A pointer to an instance stays valid as long as SysAudio lives;
// once the sound has ended it may already serve the next play of its clip.
//
// Time (elapsed, fades, one-shot durations, pool expiry) is real time.
#include <cstdint>
#include <string>

#include <brio/engine/audio/audio_player.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/transform.h>
#include <brio/engine/weak.h>

namespace brio {

class AudioChannel;

class AudioInstance {
 public:
  // Records are made by their channel's pool.
  AudioInstance() = default;

  // The instance's object and transform; null once the object has been
  // destroyed (with a parent it was attached to, say).
  engine::SceneObject* sceneObject() const { return sceneObject_.get(); }
  engine::Transform* transform() const;
  engine::AudioPlayer* audioSource() const { return audioSource_.get(); }
  AudioChannel* owner() const { return owner_; }
  // The real time from which the pool's expiry is counted.
  float unusedTime() const { return unusedTime_; }

  std::string name;  // the clip's asset path, the key of the pool
  float duration = -1.0f;  // a one-shot sound's length; -1 looping or loading
  float elapsed = 0.0f;
  float fadein = 0.0f;  // remaining fade-in; 0 for none
  bool loop = false;
  float volume = 1.0f;  // the instance's own factor
  float expire = 0.0f;  // extra seconds in the pool beyond SysAudio's expire

  // Starts the sound, loading the clip synchronously when the player has none.
  void Play(bool loop, float fadein, float volume, float expire);
  // The same, loading a missing clip asynchronously (normal priority); the
  // sound starts when it arrives.
  void PlayAsync(bool loop, float fadein, float volume, float expire);
  // Player volume = the instance's volume × `volume`.
  void SetVolume(float volume);
  // Full 3D (blend 1, distances 15 to 20, linear roll-off) or plain 2D.
  void SetSpatialBlend(bool value);
  void Pause();
  void Resume();
  void SetMute(bool mute);
  // Stops the sound and pools the instance (owner().DestroyAudio(this)).
  void Destroy();
  // unusedTime = now + expire.
  void Mark();
  // Advances by `deltaTime` seconds; whether the sound goes on.
  bool Update(float deltaTime);

  // Whether an asynchronous load of the clip is still on its way.
  bool loading() const { return loading_; }

  // For the channel's pool (named_pool.h).
  const std::string& key() const { return name; }
  void Idle() { Mark(); }
  void Drop();

 private:
  friend class AudioChannel;
  void Setup(AudioChannel* owner, std::string name);
  void Start(bool loop, float fadein, float volume, float expire);
  void Finish();
  void TakeClip(class AssetWrapper* handle);

  engine::Weak<engine::SceneObject> sceneObject_;
  engine::Weak<engine::AudioPlayer> audioSource_;
  AudioChannel* owner_ = nullptr;
  float unusedTime_ = 0.0f;
  bool loading_ = false;
  // Tells the answer of an earlier asynchronous load from the current one.
  uint64_t loadSerial_ = 0;
};

}  // namespace brio
