/*
 * Keeps one AnimationState per entry of `clips`, each pointing back into that vector. Play(),
 * Stop(), Sample() and OnUpdate() reach the states through states(), which first brings them in
 * step with `clips`; the const queries read them as last built. Play() enables one state,
 * OnUpdate() advances the enabled ones, and Sample() poses the object from them.
 */
#include <brio/engine/animation/animation_player.h>

#include <brio/engine/reflect.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/time.h>

namespace brio::engine {
namespace {

const auto reflectAnimationPlayer = Reflect<AnimationPlayer>("AnimationPlayer")
                                        .Base<Behaviour>()
                                        .Field("clips", &AnimationPlayer::clips)
                                        .Field("defaultClip", &AnimationPlayer::defaultClip)
                                        .Field("playAutomatically", &AnimationPlayer::playAutomatically);

}  // namespace

void AnimationPlayer::Rebuild() {
  // The address check catches a reallocated vector of unchanged size, whose old clip pointers
  // would dangle. Testing for empty first keeps front() off an empty list.
  if (states_.size() == clips.size() && (states_.empty() || states_.front().clip == &clips.front())) return;
  states_.clear();
  for (const AnimationClip& clip : clips) states_.push_back({clip.name, &clip});
}

std::span<AnimationState> AnimationPlayer::states() {
  Rebuild();
  return states_;
}

AnimationState* AnimationPlayer::operator[](std::string_view name) {
  for (AnimationState& state : states()) {
    if (state.name == name) return &state;
  }
  return nullptr;
}

bool AnimationPlayer::Play(std::string_view name) {
  // With no clips at all the name stays empty, the lookup below finds nothing and the call returns
  // false.
  if (name.empty()) name = defaultClip.empty() && !clips.empty() ? std::string_view(clips.front().name) : defaultClip;
  AnimationState* chosen = (*this)[name];
  if (chosen == nullptr) return false;
  // The lookup has just rebuilt the list, so `states_` is used directly; another rebuild here
  // could invalidate `chosen`.
  for (AnimationState& state : states_) {
    state.enabled = false;
    state.time = 0.0f;
  }
  chosen->enabled = true;
  return true;
}

void AnimationPlayer::Stop() {
  for (AnimationState& state : states()) {
    state.enabled = false;
    state.time = 0.0f;
  }
}

void AnimationPlayer::Stop(std::string_view name) {
  if (AnimationState* state = (*this)[name]) {
    state->enabled = false;
    state->time = 0.0f;
  }
}

bool AnimationPlayer::isPlaying() const {
  // A const method cannot rebuild, so before the first build the list is empty and the answer is
  // false.
  for (const AnimationState& state : states_) {
    if (state.enabled) return true;
  }
  return false;
}

bool AnimationPlayer::IsPlaying(std::string_view name) const {
  for (const AnimationState& state : states_) {
    if (state.name == name) return state.enabled;
  }
  return false;
}

void AnimationPlayer::Sample() {
  for (AnimationState& state : states()) {
    if (state.enabled && state.weight > 0.0f) state.clip->Sample(transform(), state.time);
  }
}

void AnimationPlayer::OnEnabled() {
  if (playAutomatically) Play();
}

void AnimationPlayer::OnUpdate() {
  const float step = Time::deltaTime();
  for (AnimationState& state : states()) {
    if (!state.enabled) continue;
    state.time += step * state.speed;
    // Posed at exactly the length, whatever the overshoot: with length 1.0, 0.98 + 0.05 gives 1.03
    // but samples 1.0. It has to happen here, because Sample() below skips a state that is no
    // longer enabled.
    if (!state.clip->endless() && state.time >= state.clip->length) {
      state.clip->Sample(transform(), state.clip->length);
      state.enabled = false;
      state.time = 0.0f;
    }
  }
  Sample();
}

}  // namespace brio::engine
