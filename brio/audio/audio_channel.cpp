/*
 * Starts sounds within one channel and applies its volume, mute and limits to them. Each play call
 * takes an instance from Pop, which reuses an idle one of the same clip or sets up a new one, then
 * starts it, places it if it is a 3D sound, and finally passes it to AddInstance. Only that last
 * step puts it among the playing `instances`, which the channel-wide setters and the pause and
 * resume calls walk. Idle instances miss those changes and pick up the channel's current values
 * when they are next started.
 */
#include <brio/audio/audio_channel.h>

#include <algorithm>
#include <cmath>

#include <brio/core/transform_kit.h>
#include <brio/engine/object.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/time.h>

namespace brio {

AudioChannel::AudioChannel(engine::Transform* parent, int32_t limit) : transform(parent), maxCount(limit) {
  idleParent = parent;
}

AudioChannel& AudioChannel::SetMute(bool value) {
  mute_ = value;
  for (AudioInstance* instance : instances) instance->SetMute(value);
  return *this;
}

AudioChannel& AudioChannel::SetVolume(float value) {
  // NaN is caught first because std::clamp would return it unchanged; 1.5 becomes 1.
  volume_ = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
  // Each instance multiplies this by its own factor: 0.5 in a channel at 0.8 plays at 0.4.
  for (AudioInstance* instance : instances) instance->SetVolume(volume_);
  return *this;
}

AudioInstance* AudioChannel::Pop(const std::string& name, bool spatialBlend) {
  AudioInstance* instance = TakeIdle(name);
  if (instance != nullptr) {
    // Leaving the idle parent makes the instance a root again, so the local position that PlayAt
    // sets is also its world position.
    TransformKit::SetParent(instance->transform(), nullptr);
  } else {
    instance = NewRecord();
    instance->Setup(this, name);
  }
  // Set on every play, since a reused instance may have last served the other mode.
  instance->SetSpatialBlend(spatialBlend);
  return instance;
}

void AudioChannel::AddInstance(AudioInstance* instance, int32_t insCount) {
  Register(instance, insCount);
  // Register has already applied insCount. One stop per start means a lowered limit does not
  // shrink the channel at once: with five playing and maxCount cut to 2, the next start makes six
  // and stops one.
  if (maxCount >= 1 && instances.Count() > maxCount) DestroyAudio(instances[0]);
}

void AudioChannel::Attach(AudioInstance* instance, engine::Transform* parent) {
  // A destroyed object has no transform, and the call then does nothing.
  if (engine::Transform* own = instance->transform()) TransformKit::SetParent(own, parent != nullptr ? parent : transform);
}

// The 2D form. The pointer returned is never null, even when the clip cannot be loaded; such a
// sound ends at its next update.
AudioInstance* AudioChannel::Play(const std::string& name, bool loop, float fadein, float volume, int32_t insCount,
                                  float expire) {
  AudioInstance* instance = Pop(name, false);
  instance->Play(loop, fadein, volume, expire);
  AddInstance(instance, insCount);
  return instance;
}

AudioInstance* AudioChannel::PlayAsync(const std::string& name, bool loop, float fadein, float volume,
                                       int32_t insCount, float expire) {
  AudioInstance* instance = Pop(name, false);
  instance->PlayAsync(loop, fadein, volume, expire);
  AddInstance(instance, insCount);
  return instance;
}

AudioInstance* AudioChannel::PlayAt(const std::string& name, engine::Vector3 position, bool loop, float fadein,
                                    float volume, int32_t insCount, float expire) {
  AudioInstance* instance = Pop(name, true);
  instance->Play(loop, fadein, volume, expire);
  if (engine::Transform* own = instance->transform()) own->set_localPosition(position);
  AddInstance(instance, insCount);
  return instance;
}

AudioInstance* AudioChannel::PlayAtAsync(const std::string& name, engine::Vector3 position, bool loop, float fadein,
                                         float volume, int32_t insCount, float expire) {
  AudioInstance* instance = Pop(name, true);
  instance->PlayAsync(loop, fadein, volume, expire);
  // The position is set right away, without waiting for the clip.
  if (engine::Transform* own = instance->transform()) own->set_localPosition(position);
  AddInstance(instance, insCount);
  return instance;
}

AudioInstance* AudioChannel::PlayAttach(const std::string& name, engine::Transform* parent, bool loop, float fadein,
                                        float volume, int32_t insCount, float expire) {
  AudioInstance* instance = Pop(name, true);
  instance->Play(loop, fadein, volume, expire);
  Attach(instance, parent);
  AddInstance(instance, insCount);
  return instance;
}

AudioInstance* AudioChannel::PlayAttachAsync(const std::string& name, engine::Transform* parent, bool loop,
                                             float fadein, float volume, int32_t insCount, float expire) {
  AudioInstance* instance = Pop(name, true);
  instance->PlayAsync(loop, fadein, volume, expire);
  Attach(instance, parent);
  AddInstance(instance, insCount);
  return instance;
}

void AudioChannel::PauseAllAudios() {
  // Reaches only the sounds registered now; one started afterwards is not paused.
  for (AudioInstance* instance : instances) instance->Pause();
}

void AudioChannel::ResumeAllAudios() {
  for (AudioInstance* instance : instances) instance->Resume();
}

void AudioChannel::DestroyAllAudios() {
  DestroyAllPlaying();
  DestroyAllIdle();
}

}  // namespace brio
