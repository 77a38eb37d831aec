#pragma once
// ViewInputField (over an InputField) and ViewInputFieldPro (over a
// RichInputField), binding prefix "Input": raise the text-change event
// (FunOnTextChange) after each change of the text and the submit event
// (FunOnSubmit) when editing ends, each with [the field's object, the text].
// Both are empty by default. They can stop and resume listening
// (DisableEvent, EnableEvent).
#include <cstdint>
#include <string>

#include <brio/engine/ui/input_field.h>
#include <brio/ui/view_template.h>

namespace brio {

template <class T>
class InputFieldView : public ViewTemplate<T> {
 public:
  std::string FunOnTextChange;
  std::string FunOnSubmit;

  std::string GetNamePrefix() override { return "Input"; }
  void EnableEvent();
  void DisableEvent();

 protected:
  void OnStart() override { EnableEvent(); }

 private:
  int64_t changeListener_ = 0;
  int64_t submitListener_ = 0;
};

class ViewInputField final : public InputFieldView<engine::InputField> {};
class ViewInputFieldPro final : public InputFieldView<engine::RichInputField> {};

}  // namespace brio
