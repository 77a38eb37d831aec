#pragma once
// Animator: a state machine of named motion states, each playing one clip,
// one state at a time. The current state's time advances every frame by the
// frame's game time step times `speed`; a state whose clip plays Once holds
// its last pose at the end and stays current. Play() switches states at
// once. With logWarnings, requests the animator cannot follow (an unknown
// state, a playback time without a current state) are reported to the
// engine log; without, they are silently ignored.
#include <string>
#include <string_view>
#include <vector>

#include <brio/engine/animation/animation_clip.h>
#include <brio/engine/component.h>

namespace brio::engine {

class Animator : public Behaviour {
 public:
  // The states, named by their clips' names.
  std::vector<AnimationClip> states;
  // "" for the first; entered when enabled, or at the first update after
  // states were given to an animator without one.
  std::string defaultState;
  float speed = 1.0f;
  bool logWarnings = true;

  // Enters the named state at `normalizedTime` (a share of its length);
  // false for an unknown name.
  bool Play(std::string_view state, float normalizedTime = 0.0f);
  // "" when no state is current.
  std::string_view currentState() const;
  // Seconds played in the current state.
  float playbackTime() const { return time_; }
  void set_playbackTime(float seconds);
  // Share of the current state's length reached (wrapped like the clip).
  float normalizedTime() const;

 protected:
  void OnEnabled() override;
  void OnUpdate() override;

 private:
  const AnimationClip* Current() const;
  int current_ = -1;
  float time_ = 0.0f;
};

}  // namespace brio::engine
