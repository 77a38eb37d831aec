#pragma once
// InputField: a selectable text field. Clicking it starts editing (and
// makes it the selection); while editing, typed text (Input::Type) is
// appended and Backspace removes the last character; Return ends editing
// (or starts a new line in a multi-line field), and so does selecting
// anything else. RichInputField is the same over rich text labels.
//
// onValueChanged is raised with the whole text after each change through
// typing or set_text (not SetTextWithoutNotify); onEndEdit with the text
// when editing ends. characterLimit counts characters (code points); 0
// means no limit. Typed text that is not well-formed UTF-8 is refused with
// a warning. The text shows in `textComponent`; `placeholder` shows only
// while the text is empty.
#include <cstdint>
#include <string>

#include <brio/engine/ui/graphic.h>
#include <brio/engine/ui/pointer_event.h>
#include <brio/engine/ui/selectable.h>
#include <brio/engine/ui/text.h>
#include <brio/engine/ui/ui_event.h>
#include <brio/engine/weak.h>

namespace brio::engine {

class InputFieldBase : public Selectable, public PointerClickReceiver, public TextInputReceiver {
 public:
  Weak<TextGraphic> textComponent;
  Weak<Graphic> placeholder;
  int32_t characterLimit = 0;
  bool readOnly = false;
  bool multiLine = false;
  UIEvent<std::string> onValueChanged;
  UIEvent<std::string> onEndEdit;

  const std::string& text() const { return text_; }
  void set_text(std::string text) { Set(std::move(text), true); }
  void SetTextWithoutNotify(std::string text) { Set(std::move(text), false); }

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  void OnPointerClick(const PointerEvent& event) override;
  void OnDeselect() override;
  void OnTextInput(std::string_view typed) override;
  void OnKey(Key key) override;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend struct InputFieldFields;
  void Set(std::string text, bool notify);
  void Show();

  std::string text_;
  bool focused_ = false;
};

class InputField final : public InputFieldBase {};
class RichInputField final : public InputFieldBase {};

}  // namespace brio::engine
