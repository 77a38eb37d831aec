/*
 * Keeps a field's text and editing state. Typing, deleting and the setters all go through Set,
 * which cuts to the limit, drops a change that changes nothing, stores, shows and then raises the
 * event. Editing and selection are separate: activation selects the object and losing the
 * selection ends editing, but ending editing leaves the selection alone.
 */
#include <brio/engine/ui/input_field.h>

#include <brio/engine/log.h>
#include <brio/engine/reflect.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/ui/pointer_router.h>
#include <brio/engine/utf8.h>

namespace brio::engine {

// The "text" entry points straight at the private text_, hence the friendship. A value written
// through it bypasses Set, so it is neither cut nor announced; OnEnabled puts it on the label.
struct InputFieldFields {
  static void Register() {
    Describe(Reflect<InputField>("InputField"));
    Describe(Reflect<RichInputField>("RichInputField"));
  }
  template <class T>
  static void Describe(Reflect<T> reflect) {
    reflect.template Base<Selectable>()
        .Field("text", &T::text_)
        .Field("textComponent", &T::textComponent)
        .Field("placeholder", &T::placeholder)
        .Field("characterLimit", &T::characterLimit)
        .Field("readOnly", &T::readOnly)
        .Field("multiLine", &T::multiLine);
  }
};

namespace {

const bool registered = (InputFieldFields::Register(), true);

bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The first `limit` characters of a well-formed text.
std::string Truncated(std::string text, std::size_t limit) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsContinuation(text[i])) continue;
    // With limit 2, "aéb" has characters starting at bytes 0, 1 and 3; the third finds seen at 2
    // and cuts at byte 3, leaving "aé" whole.
    if (seen++ == limit) {
      text.resize(i);
      break;
    }
  }
  return text;
}

}  // namespace

void InputFieldBase::Set(std::string text, bool notify) {
  if (characterLimit > 0) text = Truncated(std::move(text), static_cast<std::size_t>(characterLimit));
  // Typing at the limit ends here: the cut gives back the old text, so no event is raised.
  if (text == text_) return;
  text_ = std::move(text);
  Show();
  if (notify) onValueChanged.Invoke(text_);
}

void InputFieldBase::Show() {
  if (TextGraphic* label = textComponent.get()) label->text = text_;
  if (Graphic* hint = placeholder.get()) hint->set_enabled(text_.empty());
}

void InputFieldBase::ActivateInputField() {
  if (focused_ || !isLive() || !IsInteractable()) return;
  focused_ = true;
  PointerRouter::set_selected(&sceneObject());
}

void InputFieldBase::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so a handler that deselects or disables the field can't raise
  // onEndEdit again.
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputFieldBase::OnPointerClick(const PointerEvent&) { ActivateInputField(); }

void InputFieldBase::OnDeselect() { DeactivateInputField(); }

void InputFieldBase::OnTextInput(std::string_view typed) {
  if (!focused_ || readOnly) return;
  // One malformed sequence refuses the whole piece, which keeps text_ fit for the byte scans in
  // Truncated and OnKey.
  if (!IsValidUtf8(typed)) {
    EngineLog::Write(LogType::Warning, "Typed text that is not UTF-8 was refused by " + name());
    return;
  }
  std::string next = text_;
  for (char byte : typed) {
    // Control characters are keys, not text; a line break only where lines may break.
    if (static_cast<unsigned char>(byte) < 0x20 && !(byte == '\n' && multiLine)) continue;
    next += byte;
  }
  Set(std::move(next), true);
}

void InputFieldBase::OnKey(Key key) {
  if (!focused_) return;
  if (key == Key::Return) {
    if (multiLine && !readOnly) {
      // Taking the path of typed text applies the limit and the event to line breaks too.
      OnTextInput("\n");
    } else {
      DeactivateInputField();
    }
    return;
  }
  if (key == Key::Backspace && !readOnly && !text_.empty()) {
    std::string next = text_;
    while (!next.empty() && IsContinuation(next.back())) next.pop_back();
    // The loop has dropped the continuation bytes; this drops the lead byte. For "é" (C3 A9), A9
    // goes first, then C3.
    if (!next.empty()) next.pop_back();
    Set(std::move(next), true);
  }
}

void InputFieldBase::OnEnabled() {
  Selectable::OnEnabled();
  Show();
}

void InputFieldBase::OnDisabled() {
  DeactivateInputField();
  Selectable::OnDisabled();
}

}  // namespace brio::engine
