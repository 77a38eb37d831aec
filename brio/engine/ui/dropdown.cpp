/*
 * Keeps a dropdown's chosen index within its options, shows it in the caption and builds the list
 * to pick from. Show clones the template, then clones its item once per option; an item's toggle
 * listener feeds the choice back through set_value and closes the list. Changes of value go
 * through Set, except that ClearOptions resets the index directly and raises no event.
 */
#include <brio/engine/ui/dropdown.h>

#include <algorithm>

#include <brio/engine/log.h>
#include <brio/engine/reflect.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/spawn.h>
#include <brio/engine/ui/toggle.h>

namespace brio::engine {

struct DropdownFields {
  static void Register() {
    Reflect<DropdownOption>("DropdownOption").Field("text", &DropdownOption::text).Field("image", &DropdownOption::image);
    Describe(Reflect<Dropdown>("Dropdown"));
    Describe(Reflect<RichDropdown>("RichDropdown"));
  }
  // DropdownBase is not registered as a type of its own, so its fields are described once for each
  // concrete class.
  template <class T>
  static void Describe(Reflect<T> reflect) {
    reflect.template Base<Selectable>()
        .Field("options", &T::options)
        .Field("value", &T::value_)
        .Field("template", &T::listTemplate)
        .Field("captionText", &T::captionText)
        .Field("captionImage", &T::captionImage)
        .Field("itemText", &T::itemText);
  }
};

namespace {

const bool registered = (DropdownFields::Register(), true);

// The names from below `root` down to `object`, joined with '/'; "" for root itself.
std::string PathBelow(const SceneObject& root, const SceneObject& object) {
  std::string path;
  // For a Label under Item under the root this gives "Item/Label". Transform::Find later follows
  // the path in a clone and takes the first child of each name, so names along the way must be
  // distinct among siblings.
  for (const SceneObject* at = &object; at != nullptr && at != &root; at = at->parent()) {
    path = path.empty() ? at->name() : at->name() + "/" + path;
  }
  return path;
}

}  // namespace

void DropdownBase::AddOptions(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) options.push_back({text, {}});
  RefreshShownValue();
}

void DropdownBase::ClearOptions() {
  options.clear();
  value_ = 0;
  RefreshShownValue();
}

void DropdownBase::RefreshShownValue() {
  const DropdownOption* shown =
      value_ >= 0 && value_ < static_cast<int32_t>(options.size()) ? &options[static_cast<size_t>(value_)] : nullptr;
  if (TextGraphic* caption = captionText.get()) caption->text = shown != nullptr ? shown->text : "";
  if (Image* picture = captionImage.get()) {
    picture->sprite = shown != nullptr ? shown->image : Sprite{};
    picture->set_enabled(shown != nullptr && !shown->image.empty());
  }
}

void DropdownBase::Set(int32_t value, bool notify) {
  // Without options the range is 0 to 0, which keeps the clamp valid. With three options, 7
  // becomes 2 and -1 becomes 0.
  int32_t last = std::max(static_cast<int32_t>(options.size()) - 1, 0);
  int32_t next = std::clamp(value, 0, last);
  bool changed = next != value_;
  value_ = next;
  // Refreshed even when the index is unchanged, since the option behind it may have changed, and
  // before listeners run, so that they see the new caption.
  RefreshShownValue();
  if (changed && notify) onValueChanged.Invoke(next);
}

std::vector<Toggle*> DropdownBase::items() const {
  std::vector<Toggle*> live;
  for (const Weak<Toggle>& item : items_) {
    if (Toggle* toggle = item.get()) live.push_back(toggle);
  }
  return live;
}

void DropdownBase::Show() {
  if (isExpanded() || !isLive() || !IsInteractable()) return;
  RectTransform* templ = listTemplate.get();
  if (templ == nullptr) {
    EngineLog::Write(LogType::Error, "The dropdown " + name() + " has no list template");
    return;
  }
  SceneObject& source = templ->sceneObject();
  auto* sourceItem = source.FindInChildren<Toggle>(true);
  if (sourceItem == nullptr) {
    EngineLog::Write(LogType::Error, "The list template of the dropdown " + name() + " has no item with a toggle");
    return;
  }
  // The item and label found here belong to the template; their paths are what locates the
  // counterparts in the clones.
  std::string itemPath = PathBelow(source, sourceItem->sceneObject());
  std::string labelPath = itemText ? PathBelow(sourceItem->sceneObject(), itemText->sceneObject()) : "";
  // An empty label path can mean no label or a label on the item itself; this flag tells the two
  // apart.
  bool hasLabel = itemText.alive();

  SceneObject* list = Clone(source, &sceneObject());
  list->set_name(source.name() + " list");
  // Linked before the check below, so that Hide can find the clone and dispose of it when the
  // template is unusable.
  list_ = list;
  Transform* protoAt = itemPath.empty() ? &list->transform() : list->transform().Find(itemPath);
  if (protoAt == nullptr || protoAt == &list->transform()) {
    EngineLog::Write(LogType::Error, "The list template of the dropdown " + name() + " must hold its item below it");
    Hide();
    return;
  }
  SceneObject* proto = &protoAt->sceneObject();
  SceneObject* container = proto->parent();
  items_.clear();
  Weak<DropdownBase> self(this);
  for (std::size_t i = 0; i < options.size(); ++i) {
    SceneObject* item = Clone(*proto, container);
    item->set_name("Item " + std::to_string(i) + ": " + options[i].text);
    item->set_ownActive(true);
    if (hasLabel) {
      Transform* label = labelPath.empty() ? &item->transform() : item->transform().Find(labelPath);
      if (auto* text = label != nullptr ? label->sceneObject().Find<TextGraphic>() : nullptr) text->text = options[i].text;
    }
    auto* toggle = item->Find<Toggle>();
    // Set silently and before the listener is added, so building the list does not count as a
    // choice.
    toggle->SetIsOnWithoutNotify(static_cast<int32_t>(i) == value_);
    auto index = static_cast<int32_t>(i);
    // The new toggle state is ignored: clicking the current option turns its toggle off, yet still
    // picks it. set_value then finds no change and raises nothing, and the list closes. The weak
    // link covers a dropdown destroyed before its items.
    toggle->onValueChanged.AddListener([self, index](bool) {
      if (DropdownBase* dropdown = self.get()) {
        dropdown->set_value(index);
        dropdown->Hide();
      }
    });
    items_.emplace_back(toggle);
  }
  // The prototype is needed until the last option is cloned, and must be gone before the list is
  // shown, or it would appear as an extra item.
  DestroyNow(proto);
  list->set_ownActive(true);
}

void DropdownBase::Hide() {
  SceneObject* list = list_.get();
  if (list == nullptr) return;
  // With the link cleared first, isExpanded is false at once, although the object lives on until
  // the end of the frame.
  list_.reset();
  items_.clear();
  // Gone from input at once; the object goes at the end of the frame.
  list->set_ownActive(false);
  Destroy(list);
}

void DropdownBase::OnPointerClick(const PointerEvent&) {
  if (isExpanded()) {
    Hide();
  } else {
    Show();
  }
}

void DropdownBase::OnEnabled() {
  Selectable::OnEnabled();
  // Brings a stored index back into range without raising an event: 5 with three options becomes
  // 2.
  Set(value_, false);
}

void DropdownBase::OnDisabled() {
  // The list is closed with the dropdown, so enabling it again starts with no list open.
  Hide();
  Selectable::OnDisabled();
}

}  // namespace brio::engine
