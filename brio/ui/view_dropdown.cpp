/*
 * Registers both dropdown views and, on start, ties the widget's value change to the two named
 * events through one shared template.
 */
#include <brio/ui/view_dropdown.h>

#include <brio/engine/reflect.h>
#include <brio/ui/detail/view_relay.h>

namespace brio {
namespace {

template <class View>
void Describe(const char* name) {
  engine::Reflect<View>(name)
      .template Base<ViewBase>()
      .Field("FunOnPlayDropdownSound", &View::FunOnPlayDropdownSound)
      .Field("FunOnDropdownValueChange", &View::FunOnDropdownValueChange);
}

// The comma expression exists for its calls; the bool only gives them a place in static
// initialisation.
const bool registered = (Describe<ViewDropdown>("ViewDropdown"), Describe<ViewDropdownPro>("ViewDropdownPro"), true);

}  // namespace

template <class T>
void DropdownView<T>::OnStart() {
  detail::Relay(*this, this->source(), &engine::DropdownBase::onValueChanged,
                {&DropdownView::FunOnPlayDropdownSound, &DropdownView::FunOnDropdownValueChange});
}

// OnStart is defined in this .cpp, so each widget type needs an instantiation here to link.
template class DropdownView<engine::Dropdown>;
template class DropdownView<engine::RichDropdown>;

}  // namespace brio
