/*
 * Keeps the enabled listeners in a list and converts world positions into the space of the last
 * one. Disabling that one hands hearing back to the listener enabled before it. The list holds raw
 * pointers, so a listener has to pass through OnDisabled() before it is destroyed.
 */
#include <brio/engine/audio/audio_listener.h>

#include <algorithm>
#include <vector>

#include <brio/engine/audio/audio_device.h>
#include <brio/engine/reflect.h>
#include <brio/engine/scene_object.h>

namespace brio::engine {
namespace {

const auto reflectAudioListener = Reflect<AudioListener>("AudioListener").Base<Behaviour>();

// Live listeners in the order they were enabled; the last one hears.
std::vector<AudioListener*>& LiveListeners() {
  static std::vector<AudioListener*> live;
  return live;
}

}  // namespace

AudioListener* AudioListener::current() { return LiveListeners().empty() ? nullptr : LiveListeners().back(); }

Vector3 AudioListener::ToListenerSpace(Vector3 world) {
  AudioListener* listener = current();
  if (listener == nullptr) return world;
  const Transform& ears = listener->transform();
  // For an unrotated, unscaled listener at (10, 0, 0), a sound at (10, 0, 5) becomes (0, 0, 5):
  // five units straight ahead.
  return ears.DirectionToLocal(world - ears.position());
}

void AudioListener::OnCreate() { AudioDevice::Open(); }
void AudioListener::OnEnabled() { LiveListeners().push_back(this); }

void AudioListener::OnDisabled() {
  auto& live = LiveListeners();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

}  // namespace brio::engine
