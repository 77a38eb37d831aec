/*
 * Plays one entry of `states` at a time, remembered as an index and a time in seconds. Play() sets
 * both and poses the object at once; OnUpdate() advances the time and poses again each frame. The
 * other members go through Current(), which turns an unset or outdated index into null.
 */
#include <brio/engine/animation/animator.h>

#include <string>

#include <brio/engine/log.h>
#include <brio/engine/reflect.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/time.h>

namespace brio::engine {
namespace {

const auto reflectAnimator = Reflect<Animator>("Animator")
                                 .Base<Behaviour>()
                                 .Field("states", &Animator::states)
                                 .Field("defaultState", &Animator::defaultState)
                                 .Field("speed", &Animator::speed)
                                 .Field("logWarnings", &Animator::logWarnings);

}  // namespace

const AnimationClip* Animator::Current() const {
  // The index is checked on each call, so a list that has shrunk gives null instead of a read past
  // its end; -1 means no state was entered yet.
  return current_ >= 0 && static_cast<size_t>(current_) < states.size() ? &states[static_cast<size_t>(current_)] : nullptr;
}

bool Animator::Play(std::string_view state, float normalizedTime) {
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].name != state) continue;
    current_ = static_cast<int>(i);
    // Turns the share into seconds: 0.25 of a 2 second clip starts at 0.5.
    time_ = normalizedTime * states[i].length;
    states[i].Sample(transform(), time_);
    return true;
  }
  if (logWarnings) {
    EngineLog::Write(LogType::Warning, "Animator on \"" + sceneObject().name() + "\" has no state \"" + std::string(state) + "\"");
  }
  return false;
}

std::string_view Animator::currentState() const {
  const AnimationClip* clip = Current();
  return clip != nullptr ? std::string_view(clip->name) : std::string_view();
}

void Animator::set_playbackTime(float seconds) {
  const AnimationClip* clip = Current();
  if (clip == nullptr) {
    if (logWarnings) {
      EngineLog::Write(LogType::Warning, "Animator on \"" + sceneObject().name() + "\" has no current state to set a time in");
    }
    return;
  }
  time_ = seconds;
  clip->Sample(transform(), time_);
}

float Animator::normalizedTime() const {
  const AnimationClip* clip = Current();
  // The length test prevents a division by zero for an empty clip.
  return clip != nullptr && clip->length > 0.0f ? clip->WrapTime(time_) / clip->length : 0.0f;
}

void Animator::OnEnabled() {
  if (states.empty()) return;
  // The first state is the fallback both for an empty default and for one that Play() cannot find,
  // after its warning. Enabling again therefore restarts the motion instead of resuming it.
  if (defaultState.empty() || !Play(defaultState)) Play(states.front().name);
}

void Animator::OnUpdate() {
  // States given after the animator was enabled start now.
  if (current_ < 0 && !states.empty()) OnEnabled();
  const AnimationClip* clip = Current();
  if (clip == nullptr) return;
  time_ += Time::deltaTime() * speed;
  // Clamping keeps the state current and holds its end pose: with length 2, a time of 2.02 becomes
  // 2 and is sampled again every frame.
  if (!clip->endless() && time_ > clip->length) time_ = clip->length;
  clip->Sample(transform(), time_);
}

}  // namespace brio::engine
