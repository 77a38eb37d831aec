#pragma once
// AnimationPlayer: plays named clips on its object, each through a state
// of its own (time, speed, weight, whether it plays). Playing a clip by name
// stops the others; every frame the playing states advance by the frame's
// game time step times their speed and pose the objects, and a state whose
// clip plays Once stops at the clip's end, holding the last pose.
// With playAutomatically the default clip (or the first) starts whenever
// the player is enabled.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <brio/engine/animation/animation_clip.h>
#include <brio/engine/component.h>

namespace brio::engine {

struct AnimationState {
  std::string name;
  const AnimationClip* clip = nullptr;
  float time = 0.0f;  // seconds played (not wrapped)
  float speed = 1.0f;
  float weight = 1.0f;
  bool enabled = false;  // playing

  float length() const { return clip->length; }
  // time within the clip, as a share of its length (0 to 1).
  float normalizedTime() const { return clip->length > 0.0f ? clip->WrapTime(time) / clip->length : 0.0f; }
};

class AnimationPlayer : public Behaviour {
 public:
  std::vector<AnimationClip> clips;
  std::string defaultClip;  // "" for the first clip
  bool playAutomatically = true;

  // Starts the named clip from its start (the default clip for ""), stopping
  // the others; false (nothing changes) when there is no such clip.
  bool Play(std::string_view name = "");
  // Stops every state (or the named one); times go back to 0.
  void Stop();
  void Stop(std::string_view name);
  bool isPlaying() const;
  bool IsPlaying(std::string_view name) const;

  // The state of a clip; null for an unknown name.
  AnimationState* operator[](std::string_view name);
  // Every state, in the order of `clips`. The states are rebuilt (times
  // lost) when the list of clips has changed size.
  std::span<AnimationState> states();
  // Poses the objects as the playing states stand now.
  void Sample();

 protected:
  void OnEnabled() override;
  void OnUpdate() override;

 private:
  void Rebuild();
  std::vector<AnimationState> states_;
};

}  // namespace brio::engine
