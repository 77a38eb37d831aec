/*
 * Owns the audio channels and is the entry point for playing sounds by channel number. OnCreate
 * builds the channels, and the play calls look one up through GetChannel and forward their
 * arguments unchanged. OnUpdate then drives every channel once per frame, which is what advances
 * fades, ends finished sounds and expires pooled ones. Calls without a channel number, such as
 * pausing or destroying all sounds, go to every channel in turn.
 */
#include <brio/audio/sys_audio.h>

#include <string>

#include <brio/engine/error.h>
#include <brio/engine/reflect.h>
#include <brio/engine/time.h>

namespace brio {
namespace {

// Runs during static initialization and exposes the two fields under these strings, so anything
// that refers to them by name depends on the spelling.
const auto reflectSysAudio = engine::Reflect<SysAudio>("SysAudio")
                                 .Base<engine::Behaviour>()
                                 .Field("channelCount", &SysAudio::channelCount)
                                 .Field("expire", &SysAudio::expire);

}  // namespace

void SysAudio::OnCreate() {
  // Channel 0 has a limit of 1, so a new sound there replaces the one playing. The others have no
  // limit: a channelCount of 4 gives channels 0 to 4, five in all. The count is read only here, so
  // changing it later adds none. Holding channels by unique_ptr keeps their addresses fixed while
  // the vector grows, as instances store a pointer to their owner.
  channels.push_back(std::make_unique<AudioChannel>(&transform(), 1));
  for (int32_t i = 0; i < channelCount; ++i) channels.push_back(std::make_unique<AudioChannel>(&transform(), -1));
}

void SysAudio::OnDestroying() {
  for (auto& channel : channels) channel->Dispose();
}

AudioChannel& SysAudio::GetChannel(int32_t id) {
  // With five channels, id 5 throws and the message names 0 to 4. Casting the size to a signed
  // type before subtracting keeps an empty list from wrapping to a huge number.
  if (id < 0 || static_cast<size_t>(id) >= channels.size()) {
    throw Error("SysAudio has no channel " + std::to_string(id) + " (channels 0 to " +
                std::to_string(static_cast<int64_t>(channels.size()) - 1) + ")");
  }
  return *channels[static_cast<size_t>(id)];
}

// Like the other play calls, throws for an unknown channel instead of returning null.
AudioInstance* SysAudio::Play(int32_t id, const std::string& name, bool loop, float fadein, float volume,
                              int32_t insCount, float expireSeconds) {
  return GetChannel(id).Play(name, loop, fadein, volume, insCount, expireSeconds);
}

AudioInstance* SysAudio::PlayAsync(int32_t id, const std::string& name, bool loop, float fadein, float volume,
                                   int32_t insCount, float expireSeconds) {
  return GetChannel(id).PlayAsync(name, loop, fadein, volume, insCount, expireSeconds);
}

AudioInstance* SysAudio::PlayAt(int32_t id, const std::string& name, engine::Vector3 position, bool loop, float fadein,
                                float volume, int32_t insCount, float expireSeconds) {
  return GetChannel(id).PlayAt(name, position, loop, fadein, volume, insCount, expireSeconds);
}

AudioInstance* SysAudio::PlayAtAsync(int32_t id, const std::string& name, engine::Vector3 position, bool loop,
                                     float fadein, float volume, int32_t insCount, float expireSeconds) {
  return GetChannel(id).PlayAtAsync(name, position, loop, fadein, volume, insCount, expireSeconds);
}

AudioInstance* SysAudio::PlayAttach(int32_t id, const std::string& name, engine::Transform* parent, bool loop,
                                    float fadein, float volume, int32_t insCount, float expireSeconds) {
  return GetChannel(id).PlayAttach(name, parent, loop, fadein, volume, insCount, expireSeconds);
}

AudioInstance* SysAudio::PlayAttachAsync(int32_t id, const std::string& name, engine::Transform* parent, bool loop,
                                         float fadein, float volume, int32_t insCount, float expireSeconds) {
  return GetChannel(id).PlayAttachAsync(name, parent, loop, fadein, volume, insCount, expireSeconds);
}

void SysAudio::DestroyAudio(AudioInstance* instance) {
  // No channel number is needed, because the instance knows its owner; null is ignored.
  if (instance != nullptr) instance->Destroy();
}

void SysAudio::PauseAllAudios() {
  for (auto& channel : channels) channel->PauseAllAudios();
}

void SysAudio::ResumeAllAudios() {
  for (auto& channel : channels) channel->ResumeAllAudios();
}

void SysAudio::DestroyAllAudios() {
  for (auto& channel : channels) channel->DestroyAllAudios();
}

void SysAudio::DestroyAllPools() {
  // Frees only the idle instances; playing sounds go on.
  for (auto& channel : channels) channel->DestroyAllPools();
}

void SysAudio::OnUpdate() {
  // Unscaled time keeps fades and lengths right when the game is slowed or paused through its time
  // scale. `expire` is passed anew each frame, so a change applies from the next update.
  const float step = engine::Time::unscaledDeltaTime();
  for (auto& channel : channels) channel->Update(step, expire);
}

}  // namespace brio
