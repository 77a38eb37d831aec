#pragma once
// AudioPlayer: plays one sound clip from its scene object.
//
// The player keeps its own state on the main thread: whether it plays, and
// its playback time, advanced once per frame (late update) by the frame's
// real time step, never by the wall clock, so a one-shot sound ends in the
// frame in which its played time reaches the clip's length. The device's
// source follows that state: started, paused and stopped with it, and given
// the volume and placement of the sound each frame. Deactivating or
// disabling the player stops it; a player whose clip's asset is unloaded
// while it plays goes on to the end of the sound.
//
// Spatial sound: with spatialBlend 0 the clip plays as it is (2D); with 1 a
// mono clip is placed at the object as heard by the AudioListener: panned by
// its direction and, with linear roll-off, at full volume up to minDistance,
// fading linearly to silence at maxDistance. Values in between blend both
// the direction (from straight ahead) and the roll-off. Stereo clips are
// never panned.
#include <cstdint>
#include <memory>

#include <brio/engine/component.h>
#include <brio/engine/content/sound_clip.h>
#include <brio/engine/math/vector3.h>
#include <brio/engine/weak.h>

namespace brio::engine {

enum class AudioRolloff : int32_t {
  Linear = 0,  // full volume to minDistance, silent from maxDistance
  None = 1,    // distance does not change the volume
};

class AudioPlayer : public Behaviour {
 public:
  // Settings, read when the sound starts and at every late update.
  float volume = 1.0f;  // 0..1; values outside are clamped where they apply
  bool loop = false;
  bool mute = false;
  float spatialBlend = 0.0f;  // 0 plain 2D .. 1 full 3D
  float minDistance = 1.0f;
  float maxDistance = 500.0f;
  AudioRolloff rolloff = AudioRolloff::Linear;
  bool playOnEnable = false;

  ~AudioPlayer() override;

  // The clip; null when none was set or its asset has been unloaded.
  SoundClip* clip() const { return clip_.get(); }
  // Stops the player and takes the clip (null for none).
  void set_clip(SoundClip* clip);

  // Starts the clip from the beginning; nothing without a clip or while the
  // player is not live (disabled, or its object inactive).
  void Play();
  // Holds the sound where it is; UnPause goes on from there.
  void Pause();
  void UnPause();
  // Ends the sound; the playback time goes back to 0.
  void Stop();

  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  // Seconds into the clip.
  float time() const { return time_; }
  // Moves the playback to `seconds` (clamped to the clip).
  void set_time(float seconds);

  // What the device was last told: the gain (volume, mute and roll-off
  // applied) and the direction of the sound in the listener's space (x
  // right, y up, z ahead; straight ahead for 2D).
  float appliedGain() const { return appliedGain_; }
  Vector3 appliedDirection() const { return appliedDirection_; }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnLateUpdate() override;
  void OnDestroying() override;

 private:
  enum class State { Stopped, Playing, Paused };
  void StartSource();
  void Apply();
  void ReleaseDevice();

  Weak<SoundClip> clip_;
  std::shared_ptr<detail::ClipBuffer> buffer_;
  unsigned source_ = 0;
  State state_ = State::Stopped;
  float time_ = 0.0f;
  float length_ = 0.0f;
  int32_t startedFrame_ = -1;
  float appliedGain_ = 0.0f;
  Vector3 appliedDirection_ = Vector3::forward();
};

}  // namespace brio::engine
