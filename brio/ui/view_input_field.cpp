/*
 * Ties an input field's change and end-of-edit signals to the view's two named events, with one
 * listener id for each so that both can be detached and attached again.
 */
#include <brio/ui/view_input_field.h>

#include <brio/engine/reflect.h>
#include <brio/ui/detail/view_relay.h>

namespace brio {
namespace {

template <class View>
void Describe(const char* name) {
  engine::Reflect<View>(name)
      .template Base<ViewBase>()
      .Field("FunOnTextChange", &View::FunOnTextChange)
      .Field("FunOnSubmit", &View::FunOnSubmit);
}

const bool registered =
    (Describe<ViewInputField>("ViewInputField"), Describe<ViewInputFieldPro>("ViewInputFieldPro"), true);

}  // namespace

template <class T>
void InputFieldView<T>::EnableEvent() {
  // Calling this twice must not leave two pairs of listeners, so the old pair goes first.
  DisableEvent();
  T* field = this->source();
  changeListener_ = detail::Relay(*this, field, &engine::InputFieldBase::onValueChanged, {&InputFieldView::FunOnTextChange});
  submitListener_ = detail::Relay(*this, field, &engine::InputFieldBase::onEndEdit, {&InputFieldView::FunOnSubmit});
}

template <class T>
void InputFieldView<T>::DisableEvent() {
  // A field that no longer exists needs no detaching, but the ids are cleared either way.
  if (T* field = this->source()) {
    field->onValueChanged.RemoveListener(changeListener_);
    field->onEndEdit.RemoveListener(submitListener_);
  }
  changeListener_ = 0;
  submitListener_ = 0;
}

// The template's methods are defined in this .cpp, so a new field type needs a line here to link.
template class InputFieldView<engine::InputField>;
template class InputFieldView<engine::RichInputField>;

}  // namespace brio
