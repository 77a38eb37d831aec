/*
 * Runs a single sound from clip loading to its end. Setup gives the record its channel, scene
 * object and player; Start then resets the timing for each play, a clip is loaded if the player
 * has none, and Finish starts the player and fixes the length. From then on Update advances fade
 * and elapsed time and reports when the sound is over. Every Setup, Start and Drop raises
 * loadSerial_, which is how a late asynchronous answer is recognized as belonging to an earlier
 * use. Object and player are held weakly, so the methods check them for null before use.
 */
#include <brio/audio/audio_instance.h>

#include <brio/assets/sys_asset.h>
#include <brio/audio/audio_channel.h>
#include <brio/audio/sys_audio.h>
#include <brio/engine/content/sound_clip.h>
#include <brio/engine/log.h>
#include <brio/engine/scene_director.h>
#include <brio/engine/time.h>

namespace brio {

void AudioInstance::Setup(AudioChannel* owner, std::string clipName) {
  owner_ = owner;
  name = std::move(clipName);
  duration = -1.0f;
  elapsed = 0.0f;
  fadein = 0.0f;
  loop = false;
  volume = 1.0f;
  expire = 0.0f;
  loading_ = false;
  ++loadSerial_;
  auto* object = engine::SceneObject::Create("AudioInstance");
  engine::SceneDirector::KeepAcrossScenes(object);
  sceneObject_ = object;
  audioSource_ = object->Attach<engine::AudioPlayer>();
}

// Only forgets the object and player; the weak references do not destroy them. Raising the serial
// makes an answer still on its way stale.
void AudioInstance::Drop() {
  sceneObject_.reset();
  audioSource_.reset();
  ++loadSerial_;
}

engine::Transform* AudioInstance::transform() const {
  engine::SceneObject* object = sceneObject();
  return object != nullptr ? &object->transform() : nullptr;
}

// Needs owner_ from Setup. `volume` must be assigned before SetVolume, which multiplies by it, and
// duration -1 means no end is known yet.
void AudioInstance::Start(bool loopSound, float fadeSeconds, float volumeFactor, float expireSeconds) {
  loop = loopSound;
  fadein = fadeSeconds;
  volume = volumeFactor;
  expire = expireSeconds;
  duration = -1.0f;
  elapsed = 0.0f;
  loading_ = false;
  ++loadSerial_;
  // Full volume at once; a fade-in takes over from the first update.
  SetVolume(owner_->volume());
}

// On failure the player is left without a clip, and the next Update ends the sound.
void AudioInstance::TakeClip(AssetWrapper* handle) {
  engine::AudioPlayer* player = audioSource();
  if (handle == nullptr || player == nullptr) return;
  try {
    // The instance's object holds the clip's bundle for as long as it lives.
    if (auto* clip = handle->Require<engine::SoundClip>(sceneObject())) player->set_clip(clip);
  } catch (const Error&) {
    engine::EngineLog::CurrentException();
  }
}

void AudioInstance::Finish() {
  engine::AudioPlayer* player = audioSource();
  if (player == nullptr) return;
  player->loop = loop;
  // Mute is read here rather than in Start, so a change made while the clip was loading counts.
  player->mute = owner_->mute();
  if (player->isLive()) player->Play();
  // Without a clip the length is 0, so a one-shot ends at once; a looping sound keeps -1.
  if (!loop) duration = player->clip() != nullptr ? player->clip()->length() : 0.0f;
}

void AudioInstance::Play(bool loopSound, float fadeSeconds, float volumeFactor, float expireSeconds) {
  Start(loopSound, fadeSeconds, volumeFactor, expireSeconds);
  engine::AudioPlayer* player = audioSource();
  if (player == nullptr) return;
  // A pooled instance usually still has its clip and skips the load.
  if (player->clip() == nullptr) TakeClip(SysAsset::Instance()->LoadAsset(name, engine::AssetKind::Sound));
  Finish();
}

void AudioInstance::PlayAsync(bool loopSound, float fadeSeconds, float volumeFactor, float expireSeconds) {
  Start(loopSound, fadeSeconds, volumeFactor, expireSeconds);
  engine::AudioPlayer* player = audioSource();
  if (player == nullptr) return;
  if (player->clip() != nullptr) {
    Finish();
    return;
  }
  loading_ = true;
  // If this captures 4 and the instance is stopped and replayed, loadSerial_ becomes 5 and the
  // first answer is ignored.
  const uint64_t serial = loadSerial_;
  engine::Weak<engine::Component> service = SysAudio::Instance();
  SysAsset::Instance()->LoadAssetAsync(
      name,
      [this, serial, service](const AssetLoadResult& result) {
        // The records live as long as the service; an answer to an earlier
        // request (the instance was stopped and played again since) is stale.
        if (!service || serial != loadSerial_) return;
        loading_ = false;
        if (result.asset == nullptr || result.asset->asset() == nullptr) {
          // A failed load returns the instance to the pool instead of leaving it waiting.
          Destroy();
          return;
        }
        if (sceneObject() == nullptr) return;
        TakeClip(result.asset);
        Finish();
      },
      engine::AssetKind::Sound, std::any(this), LoaderPriority::Normal);
}

void AudioInstance::SetVolume(float factor) {
  if (engine::AudioPlayer* player = audioSource()) player->volume = volume * factor;
}

void AudioInstance::SetSpatialBlend(bool value) {
  engine::AudioPlayer* player = audioSource();
  if (player == nullptr) return;
  // In 2D the blend is 0, so distances and roll-off from an earlier 3D play can stay as they are.
  player->spatialBlend = value ? 1.0f : 0.0f;
  if (value) {
    player->minDistance = 15.0f;
    player->maxDistance = 20.0f;
    player->rolloff = engine::AudioRolloff::Linear;
  }
}

void AudioInstance::Pause() {
  if (engine::AudioPlayer* player = audioSource()) player->Pause();
}

void AudioInstance::Resume() {
  if (engine::AudioPlayer* player = audioSource()) player->UnPause();
}

void AudioInstance::SetMute(bool mute) {
  if (engine::AudioPlayer* player = audioSource()) player->mute = mute;
}

void AudioInstance::Destroy() { owner_->DestroyAudio(this); }

// Adding the extra time to the stamp postpones expiry: stopped at 100 with expire 5, the instance
// counts as idle from 105.
void AudioInstance::Mark() { unusedTime_ = engine::Time::realtimeSinceStartup() + expire; }

bool AudioInstance::Update(float deltaTime) {
  engine::AudioPlayer* player = audioSource();
  if (sceneObject() == nullptr || player == nullptr) return false;
  // Time stands still while loading, so fade and length are counted from the clip's arrival.
  if (loading_) return true;
  // A clip that could not be had leaves a silent sound: it ends now rather
  // than hold its place in the channel's limits for ever.
  if (player->clip() == nullptr) return false;
  elapsed += deltaTime;
  if (fadein > 0.0f) {
    if (elapsed < fadein) {
      // With a 2 second fade, 0.5 seconds elapsed and the channel at 0.8, the factor is 0.5 * 0.8
      // / 2 = 0.2.
      SetVolume(elapsed * owner_->volume() / fadein);
    } else {
      SetVolume(owner_->volume());
      // Clearing the fade stops Update from writing the volume again, so later SetVolume calls
      // last.
      fadein = 0.0f;
    }
  }
  // A negative duration never ends by time; a duration of 0 ends at the first update.
  return duration < 0.0f || elapsed < duration;
}

}  // namespace brio
