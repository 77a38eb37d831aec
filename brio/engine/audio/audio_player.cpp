/*
 * Keeps the playback state and clock in members and mirrors them onto an OpenAL source borrowed
 * from the device. Play() resets the clock and StartSource() binds the buffer; OnLateUpdate()
 * advances the clock and has Apply() refresh gain and direction; Stop() gives the source back.
 * Device calls are skipped while `source_` is 0, so the clock runs on without sound.
 */
#include <brio/engine/audio/audio_player.h>

#include <algorithm>
#include <cmath>

#include <AL/al.h>

#include <brio/engine/audio/audio_listener.h>
#include <brio/engine/audio/detail/clip_buffer.h>
#include <brio/engine/audio/detail/openal.h>
#include <brio/engine/reflect.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/time.h>

namespace brio::engine {
namespace {

const auto reflectAudioPlayer = Reflect<AudioPlayer>("AudioPlayer")
                                    .Base<Behaviour>()
                                    .Field("volume", &AudioPlayer::volume)
                                    .Field("loop", &AudioPlayer::loop)
                                    .Field("mute", &AudioPlayer::mute)
                                    .Field("spatialBlend", &AudioPlayer::spatialBlend)
                                    .Field("minDistance", &AudioPlayer::minDistance)
                                    .Field("maxDistance", &AudioPlayer::maxDistance)
                                    .Field("rolloff", &AudioPlayer::rolloff)
                                    .Field("playOnEnable", &AudioPlayer::playOnEnable);

// NaN is handled apart because std::clamp would pass it through.
float Clamp01(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

// From 1 to 5, a distance of 2 gives (5 - 2) / (5 - 1) = 0.75. Past both early returns `far` is
// greater than `near`, so the division cannot be by zero.
float LinearRolloff(float distance, float near, float far) {
  if (distance <= near) return 1.0f;
  if (distance >= far) return 0.0f;
  return (far - distance) / (far - near);
}

}  // namespace

AudioPlayer::~AudioPlayer() { ReleaseDevice(); }

void AudioPlayer::set_clip(SoundClip* clip) {
  // Stopping first detaches the old buffer from the source before the reference to it is dropped.
  // The new clip's buffer is fetched by the next Play().
  Stop();
  clip_ = clip;
  buffer_.reset();
}

void AudioPlayer::Play() {
  SoundClip* sound = clip_.get();
  if (sound == nullptr || !isLive()) return;
  // Holding the buffer, and copying the length below, lets the sound finish after the clip itself
  // is unloaded.
  if (!buffer_) buffer_ = sound->buffer();
  state_ = State::Playing;
  time_ = 0.0f;
  length_ = sound->length();
  // Lets OnLateUpdate() skip the starting frame, whose time step passed before the sound began.
  startedFrame_ = Time::frameCount();
  StartSource();
}

void AudioPlayer::Pause() {
  if (state_ != State::Playing) return;
  state_ = State::Paused;
  if (source_ != 0) alSourcePause(source_);
}

void AudioPlayer::UnPause() {
  if (state_ != State::Paused) return;
  state_ = State::Playing;
  if (source_ != 0) {
    // Apply() does not run while paused, so changed settings and positions are sent before the
    // sound is heard again.
    Apply();
    alSourcePlay(source_);
  }
}

void AudioPlayer::Stop() {
  state_ = State::Stopped;
  time_ = 0.0f;
  ReleaseDevice();
}

void AudioPlayer::set_time(float seconds) {
  // `length_` is 0 until the first Play(), so any time set before then becomes 0.
  time_ = std::clamp(std::isnan(seconds) ? 0.0f : seconds, 0.0f, length_);
  if (source_ != 0) alSourcef(source_, AL_SEC_OFFSET, time_);
}

void AudioPlayer::StartSource() {
  if (buffer_ && source_ == 0) source_ = detail::AcquireSource();
  if (source_ != 0) {
    // OpenAL refuses to change the buffer of a playing source, and a restart reuses the source
    // already held.
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer_->id()));
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source_, AL_ROLLOFF_FACTOR, 0.0f);
  }
  // Also runs without a source, to keep appliedGain() and appliedDirection() up to date.
  Apply();
  if (source_ == 0) return;
  alSourcef(source_, AL_SEC_OFFSET, time_);
  alSourcePlay(source_);
  detail::CheckAl("starting a sound");
}

void AudioPlayer::Apply() {
  const float blend = Clamp01(spatialBlend);
  Vector3 heard = AudioListener::ToListenerSpace(transform().position());
  float distance = heard.magnitude();
  float attenuation = rolloff == AudioRolloff::Linear ? LinearRolloff(distance, minDistance, maxDistance) : 1.0f;
  // The blend fades in the roll-off: volume 0.8, attenuation 0.5 and blend 0.5 give 0.8 * (1 -
  // 0.25) = 0.6.
  appliedGain_ = mute ? 0.0f : Clamp01(volume) * (1.0f + (attenuation - 1.0f) * blend);
  // Straight ahead, turned towards the sound as far as the blend says.
  Vector3 towards = distance > 1e-6f ? heard / distance : Vector3::forward();
  Vector3 direction = Vector3::forward() + (towards - Vector3::forward()) * blend;
  float length = direction.magnitude();
  // A sound directly behind at blend 0.5 cancels to a zero vector, which cannot be normalized, so
  // straight ahead is used.
  appliedDirection_ = length > 1e-6f ? direction / length : Vector3::forward();
  if (source_ == 0) return;
  alSourcef(source_, AL_GAIN, appliedGain_);
  alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  // The device's listener looks down -z with x to its right.
  alSource3f(source_, AL_POSITION, appliedDirection_.x, appliedDirection_.y, -appliedDirection_.z);
}

void AudioPlayer::ReleaseDevice() {
  if (source_ != 0) detail::ReleaseSource(source_);
  // Zeroed so that Stop() followed by the destructor does not release the same source twice.
  source_ = 0;
}

void AudioPlayer::OnEnabled() {
  if (playOnEnable) Play();
}

void AudioPlayer::OnDisabled() { Stop(); }

void AudioPlayer::OnLateUpdate() {
  if (state_ == State::Playing && startedFrame_ != Time::frameCount()) {
    time_ += Time::unscaledDeltaTime();
    if (time_ >= length_) {
      // A looping clip of zero length also ends here, since fmod by 0 would turn the time into
      // NaN.
      if (!loop || length_ <= 0.0f) {
        Stop();
        return;
      }
      // With length 2, a time of 2.03 becomes 0.03; steps longer than the clip wrap as well. The
      // source loops by itself, so no offset is sent.
      time_ = std::fmod(time_, length_);
    }
  }
  if (state_ == State::Playing) Apply();
}

void AudioPlayer::OnDestroying() {
  Stop();
  buffer_.reset();
}

}  // namespace brio::engine
