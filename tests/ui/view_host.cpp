/*
 * Spawns a screen from template text and records, as lines of text, the events that list and
 * pointer views raise on it. The fixture puts the host view on the root object, so events from the
 * children below it bubble up to its handlers. Those handlers append to one list shared by the
 * whole program, and the update handlers also copy the item's data into its label. A test builds
 * the screen first, because lookups by path start from the root stored there.
 */
#include "ui/view_host.h"

#include <any>

#include <fmt/format.h>

#include <brio/engine/reflect.h>
#include <brio/engine/screen.h>
#include <brio/engine/spawn.h>
#include <brio/engine/template.h>
#include <brio/engine/ui/rect_transform.h>
#include <brio/engine/ui/text.h>

namespace brio::test {
namespace {

// Templates name their handlers by these strings, so a handler left out here could not be found by
// a view. OnPointer is absent because it is just the shared helper behind the pointer handlers.
const auto reflectHostView = engine::Reflect<HostView>("TestHostView")
                                 .Base<ViewBase>()
                                 .Method("OnCreateItem", &HostView::OnCreateItem)
                                 .Method("OnInsertItem", &HostView::OnInsertItem)
                                 .Method("OnUpdateItem", &HostView::OnUpdateItem)
                                 .Method("OnSelectItem", &HostView::OnSelectItem)
                                 .Method("OnClickItem", &HostView::OnClickItem)
                                 .Method("OnCreateLoopItem", &HostView::OnCreateLoopItem)
                                 .Method("OnUpdateLoopItem", &HostView::OnUpdateLoopItem)
                                 .Method("OnSelectLoopItem", &HostView::OnSelectLoopItem)
                                 .Method("OnClickLoopItem", &HostView::OnClickLoopItem)
                                 .Method("OnDragBegin", &HostView::OnDragBegin)
                                 .Method("OnDragMove", &HostView::OnDragMove)
                                 .Method("OnDragEnd", &HostView::OnDragEnd)
                                 .Method("OnJoystickBegin", &HostView::OnJoystickBegin)
                                 .Method("OnJoystickMove", &HostView::OnJoystickMove)
                                 .Method("OnJoystickEnd", &HostView::OnJoystickEnd)
                                 .Method("OnDown", &HostView::OnDown)
                                 .Method("OnUp", &HostView::OnUp)
                                 .Method("OnFooterChange", &HostView::OnFooterChange);

// Writes the item's data into its object's label, as a game's update handler would.
void Show(const ListItem* item) {
  // An item without a Text on a child called Label is left as it is.
  if (auto* label = item->Get<engine::Text>("Label")) label->text = DataOf(item);
}

// The mark is appended to update lines, so "update b*" means that b was selected when the update
// was raised.
std::string Selected(const ListItem* item) { return item->selected ? "*" : ""; }

}  // namespace

// The list is created on first use and then lives until the program ends, so lines from one test
// would still be there in the next unless cleared.
std::vector<std::string>& Heard() {
  static std::vector<std::string> heard;
  return heard;
}

void HostView::OnCreateItem(ViewList*, ViewListItem* item, int32_t index) {
  Heard().push_back("create " + DataOf(item) + " at " + std::to_string(index));
}
// Takes no index, because an insertion raises its create event without one. The line therefore
// reads "create x" instead of "create x at 1".
void HostView::OnInsertItem(ViewList*, ViewListItem* item) { Heard().push_back("create " + DataOf(item)); }
void HostView::OnUpdateItem(ViewList*, ViewListItem* item) {
  Heard().push_back("update " + DataOf(item) + Selected(item));
  Show(item);
}
void HostView::OnSelectItem(ViewList*, ViewListItem* item) { Heard().push_back("select " + DataOf(item)); }
// The clicked object can be a part inside the item, as in "click c on Buy", so it is noted apart
// from the item's data.
void HostView::OnClickItem(ViewList*, ViewListItem* item, engine::SceneObject* clicked) {
  Heard().push_back("click " + DataOf(item) + " on " + clicked->name());
}

// The loop list passes its own list and item types, so it needs separate handlers. They write the
// same line format as those above.
void HostView::OnCreateLoopItem(ViewLoopList*, ViewLoopListItem* item, int32_t index) {
  Heard().push_back("create " + DataOf(item) + " at " + std::to_string(index));
}
void HostView::OnUpdateLoopItem(ViewLoopList*, ViewLoopListItem* item) {
  Heard().push_back("update " + DataOf(item) + Selected(item));
  Show(item);
}
void HostView::OnSelectLoopItem(ViewLoopList*, ViewLoopListItem* item) { Heard().push_back("select " + DataOf(item)); }
void HostView::OnClickLoopItem(ViewLoopList*, ViewLoopListItem* item, engine::SceneObject* clicked) {
  Heard().push_back("click " + DataOf(item) + " on " + clicked->name());
}

// Prints each coordinate in its shortest form, so a drag at 1.5 and -2.25 on an object called Pad
// reads "drag Pad (1.5, -2.25)".
void HostView::OnPointer(const std::string& what, engine::SceneObject* element, engine::Vector2 value) {
  Heard().push_back(fmt::format("{} {} ({}, {})", what, element->name(), value.x, value.y));
}

void HostView::OnFooterChange(engine::SceneObject* element, int32_t value) {
  Heard().push_back("footer " + element->name() + " " + std::to_string(value));
}

// The size is fixed before a screen is spawned, so that positions in pixels come out the same for
// each test.
ViewHostTest::ViewHostTest() {
  engine::Screen::set_size(1000, 1000);
  Heard().clear();
}

// The children's text is placed before the last brace, which puts them under the host. The frame
// at the end lets the new components start before the test touches them.
engine::SceneObject* ViewHostTest::Screen(const std::string& children) {
  root = engine::Spawn(engine::ParseTemplate(
      "object \"Screen\" {\n component RectTransform { }\n component Canvas { }\n component CanvasHitTest { }\n"
      " component TestHostView { }\n" +
          children + "}\n",
      "host.tmpl"));
  Step();
  return root;
}

// Paths begin below the root, so "List/Item" is right and "Screen/List/Item" is not. A wrong path
// throws with its name instead of giving the caller a null.
engine::SceneObject* ViewHostTest::At(const std::string& path) const {
  engine::Transform* found = root->transform().Find(path);
  if (found == nullptr) throw Error("no " + path + " on the screen");
  return &found->sceneObject();
}

engine::Vector2 ViewHostTest::CentreOf(const std::string& path) const {
  auto corners = Get<engine::RectTransform>(path)->GetWorldCorners();
  // Corners 0 and 2 lie diagonally opposite, so their midpoint is the centre wherever the pivot
  // is.
  engine::Vector3 centre = (corners[0] + corners[2]) * 0.5f;
  return {centre.x, centre.y};
}

std::string DataOf(const ListItem* item) {
  // The pointer form of any_cast gives null for empty data or another type instead of throwing, so
  // both cases end as "?", just like a null item.
  const auto* text = item != nullptr ? std::any_cast<std::string>(&item->data) : nullptr;
  return text != nullptr ? *text : "?";
}

}  // namespace brio::test
