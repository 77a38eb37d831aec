#pragma once
// ViewList: a view that shows one scene object per data item. Each item
// object is a clone of `template` (an inactive object inside the window)
// placed under `mountRoot`; removed item objects go to a pool for reuse
// when `pooled` is set (otherwise they are destroyed). The list tells the
// window about its items through named view events, raised on the list
// itself, so that they bubble up to the first view whose class handles
// them (ViewBase):
//   OnCreateItemFunction  [list, item, index] from AddItem, [list, item]
//                         from InsertItem, when an item gets its object;
//   OnUpdateItemFunction  [list, item] whenever the item must be shown
//                         anew (its data changed, it was selected or
//                         unselected); with `async` the first one of a new
//                         item waits for the per-frame update, which raises
//                         at most `drawCountPerFrame` of them per frame;
//   OnSelectItemFunction  [list, item] after a selection;
//   OnClickItemFunction   [list, item, clicked object], raised on the
//                         list's upper view directly, when a button inside
//                         an item (ViewListItemButton) is clicked. Clicking
//                         does not select.
// The values are the list (ViewList*), the item (ViewListItem*), the index
// (int32_t) and the clicked object (engine::SceneObject*). Item objects are
// reused: the update handler sets every visible part.
//
// Item records belong to the list; the pointers that operations return and
// events carry stay valid while the item is in the list (hold the shared
// pointer to keep a record longer).
//
// Template settings: mountRoot, template, pooled, autoScroll (not read),
// async, drawCountPerFrame (1), autoRenameItem (item objects named after
// the template followed by a running number, restarted by Clean).
#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <brio/core/better_list.h>
#include <brio/engine/math.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/weak.h>
#include <brio/ui/list_item.h>
#include <brio/ui/view_base.h>
#include <brio/ui/view_event_values.h>

namespace brio {

class ViewListItem : public ListItem {
 public:
  // Shows the item in `sceneObject`: at the local origin, active.
  ViewListItem(engine::SceneObject* sceneObject, std::any data);
};

using ViewListItemPtr = std::shared_ptr<ViewListItem>;

class ViewList : public ViewBase {
 public:
  using Predicate = std::function<bool(const ViewListItem& item)>;
  // True when `a` must come before `b`.
  using Order = std::function<bool(const ViewListItem& a, const ViewListItem& b)>;

  std::string OnCreateItemFunction;
  std::string OnUpdateItemFunction;
  std::string OnClickItemFunction;
  std::string OnSelectItemFunction;

  engine::Weak<engine::SceneObject> mountRoot;
  engine::Weak<engine::SceneObject> template_;  // the setting "template"
  engine::Vector3 origi;
  bool pooled = false;
  bool autoScroll = false;
  bool async = false;
  int32_t drawCountPerFrame = 1;
  bool autoRenameItem = false;

  std::string GetViewName() override { return "ViewList"; }
  std::string GetNamePrefix() override { return "List"; }

  const BetterList<ViewListItemPtr>& items() const { return items_; }
  ViewListItem* selectItem() const { return selectItem_.get(); }

  ViewListItem* AddItem(std::any data);
  void AddItems(const std::vector<std::any>& data);
  ViewListItem* InsertItem(int32_t index, std::any data);

  void UpdateItem(int32_t index, std::any data);
  void UpdateItem(int32_t index);
  void UpdateItem(ViewListItem* item, std::any data);
  void UpdateItem(const Predicate& predicate, std::any data);
  void UpdateAllItems();

  void RemoveItem(ViewListItem* item);
  void RemoveItem(int32_t index);
  void RemoveItem(const Predicate& predicate);

  // Reorders the items (equal ones keep their order) and their objects
  // among the children of mountRoot, so that the hierarchy shows the new
  // order. Raises no event: the items keep their objects.
  void Sort(const Order& before);

  void Select(ViewListItem* item);
  void Select(int32_t index);
  void UnSelect();

  int32_t GetListItemCount() const { return items_.Count(); }
  // The item at `index`; brio::Error outside the list.
  ViewListItem* GetListItem(int32_t index) const;
  // The first item whose object is `object` or one of its ancestors.
  ViewListItem* FindItemByObject(engine::SceneObject* object) const;
  // Gives every item's object back, forgets the items and the selection
  // (without events) and puts mountRoot back where it started.
  void Clean();

  // Where the item buttons' default click event lands.
  void OnButtonClickItem(engine::SceneObject* object);
  // Scrolls the scroll view on the list's own object vertically to bring
  // the item into view.
  void ScrollToItem(ViewListItem* item);

  // An item object: from the pool, or a new clone of the template.
  engine::SceneObject* Pop();
  void Push(engine::SceneObject* object);

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

 private:
  int32_t IndexOf(const ViewListItem* item) const;
  int32_t IndexWhere(const Predicate& predicate) const;
  ViewListItemPtr MakeItem(std::any data);
  void RaiseUpdate(ViewListItem* item);
  // Raises the first update event of a new item now or in a later frame.
  void Draw(const ViewListItemPtr& item);

  BetterList<ViewListItemPtr> items_;
  ViewListItemPtr selectItem_;
  std::deque<ViewListItemPtr> draw_;
  std::vector<engine::Weak<engine::SceneObject>> pool_;
  int32_t nameIndex_ = 0;
  ViewEventValues events_;
};

}  // namespace brio
