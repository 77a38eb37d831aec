/*
 * Types text into a label through a frame task that asks the Typewriter for one step at a time and
 * waits out its delay. SetText prepares the Typewriter and replaces any running task; TypeText and
 * SkipTypeText are the two ways to an end, and both clear the task handle before they run the
 * completion callback. The utilities find or attach the component on a label's object and forward
 * to it.
 */
#include <brio/ui/type_text_component.h>

#include <brio/engine/reflect.h>
#include <brio/engine/scene_object.h>

namespace brio {

struct TypewriterFields {
  static void Register() {
    engine::Reflect<TypeTextComponent>("TypeTextComponent")
        .Base<engine::Behaviour>()
        .Field("_defaultSpeed", &TypeTextComponent::_defaultSpeed)
        .Field("label", &TypeTextComponent::label);
    engine::Reflect<TypeTextProComponent>("TypeTextProComponent")
        .Base<engine::Behaviour>()
        .Field("_defaultSpeed", &TypeTextProComponent::_defaultSpeed)
        .Field("_ctrlAlpha", &TypeTextProComponent::_ctrlAlpha)
        .Field("_unscale", &TypeTextProComponent::_unscale)
        .Field("label", &TypeTextProComponent::label);
  }
};

namespace {

// The comma expression exists to run the registration during static initialisation.
const bool registered = (TypewriterFields::Register(), true);

}  // namespace

template <class Label>
Label* TypewriterComponent<Label>::Take() {
  // An unset label, or one since destroyed, is looked up again on the component's own object.
  if (Label* cached = label.get()) return cached;
  label = sceneObject().template Find<Label>();
  return label.get();
}

template <class Label>
void TypewriterComponent<Label>::SetText(const std::string& text, float speed) {
  Label* target = Take();
  if (speed <= 0.0f) speed = _defaultSpeed;
  _defaultSpeed = speed;
  // The final text is known before the first character is typed.
  typewriter_.Begin(text, _defaultSpeed);
  if (target != nullptr) target->text.clear();
  // Stopping the old task keeps its completion callback from running and keeps two tasks from
  // writing to one label.
  StopTask(_typingTask);
  _typingTask = StartTask(TypeText(text));
}

// The text is taken by value because the coroutine outlives the caller's string. Begin runs again
// here so that the routine starts from the first character however it was started.
template <class Label>
engine::FrameTask TypewriterComponent<Label>::TypeText(std::string text) {
  typewriter_.Begin(text, _defaultSpeed);
  while (typewriter_.Next()) {
    // The label is fetched for each character, so typing goes on without output if it disappears.
    if (Label* target = Take()) {
      target->text = TransparentRest() ? typewriter_.ShownWithTransparentRest() : typewriter_.Shown();
    }
    const float delay = std::max(typewriter_.delay(), 0.0f);
    // Asked again for every character, so a change of clock takes effect with the next delay.
    if (Unscaled()) {
      co_await engine::RealSeconds{delay};
    } else {
      co_await engine::GameSeconds{delay};
    }
  }
  // Cleared before the callback, which may call SetText: clearing afterwards would wipe the handle
  // of the new typing.
  _typingTask = {};
  if (_onCompleteCallback) _onCompleteCallback();
}

template <class Label>
void TypewriterComponent<Label>::SkipTypeText() {
  // Does not test whether typing is running; when idle, it writes the final text and runs the
  // callback again. Callers that mind should ask IsSkippable first.
  StopTask(_typingTask);
  _typingTask = {};
  if (Label* target = Take()) target->text = typewriter_.finalText();
  if (_onCompleteCallback) _onCompleteCallback();
}

// The member templates are defined in this file only, so a component for another label type needs
// its own instantiation here to link.
template class TypewriterComponent<engine::Text>;
template class TypewriterComponent<engine::RichText>;

template <class Component, class Label>
Component* TypewriterUtility<Component, Label>::Of(Label* label) {
  // The label must not be null. Even IsSkippable goes through here, so merely asking attaches a
  // component where there was none.
  engine::SceneObject& object = label->sceneObject();
  if (auto* found = object.template Find<Component>()) return found;
  return object.template Attach<Component>();
}

template <class Component, class Label>
void TypewriterUtility<Component, Label>::TypeText(Label* label, const std::string& text, float speed,
                                                   std::function<void()> onComplete) {
  // Passing no callback also replaces the one left from an earlier text.
  Component* typer = Of(label);
  // Set first: a text with nothing to wait for completes inside SetText.
  typer->SetOnComplete(std::move(onComplete));
  typer->SetText(text, speed);
}

template <class Component, class Label>
bool TypewriterUtility<Component, Label>::IsSkippable(Label* label) {
  return Of(label)->IsSkippable();
}

template <class Component, class Label>
void TypewriterUtility<Component, Label>::SkipTypeText(Label* label) {
  Of(label)->SkipTypeText();
}

template class TypewriterUtility<TypeTextComponent, engine::Text>;
template class TypewriterUtility<TypeTextProComponent, engine::RichText>;

}  // namespace brio
