#pragma once
// ViewEventValues: raises a view's named events (ViewBase::OnEvent) with
// one value list that it keeps and refills, so that a view that raises an
// event per shown item every frame allocates nothing for them. A handler
// that raises another event meanwhile gets a list of its own.
#include <any>
#include <string>
#include <vector>

#include <brio/ui/view_base.h>

namespace brio {

class ViewEventValues {
 public:
  // Raises `name` (nothing when it is empty) on `view` with the values.
  template <class... Values>
  void Raise(ViewBase& view, const std::string& name, Values... values) {
    if (name.empty()) return;
    if (busy_) {
      view.OnEvent(name, {std::any(values)...});
      return;
    }
    busy_ = true;
    values_.clear();
    (values_.emplace_back(values), ...);
    view.OnEvent(name, std::move(values_));  // not moved from: ViewBase::OnEvent
    busy_ = false;
  }

 private:
  std::vector<std::any> values_;
  bool busy_ = false;
};

}  // namespace brio
