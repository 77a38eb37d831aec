#pragma once
// AudioListener: the ears of the scene. Players place their 3D sounds
// relative to the listener's object: its position, and its right, up and
// forward axes as the listener's left/right, up and front. With several live
// listeners the one enabled last hears; with none, the world origin facing
// +z does. Opens the sound device when it is created.
#include <brio/engine/component.h>
#include <brio/engine/math/vector3.h>

namespace brio::engine {

class AudioListener : public Behaviour {
 public:
  // The listener that hears; null when none is live.
  static AudioListener* current();
  // `world` in the hearing listener's space: x to its right, y up, z ahead.
  static Vector3 ToListenerSpace(Vector3 world);

 protected:
  void OnCreate() override;
  void OnEnabled() override;
  void OnDisabled() override;
};

}  // namespace brio::engine
