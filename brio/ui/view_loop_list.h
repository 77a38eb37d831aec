#pragma once
// ViewLoopList: the list view for long lists. It keeps one record per data
// item but objects only for the cells that its recycling list `ls` shows
// (engine/ui/recycling_list.h); it is that list's source of item objects
// (clones of `template`, pooled when the list gives them back) and of item
// data.
//
// Data operations change only the records and mark the list dirty; at the
// end of the frame (late update) the recycling list is told the new count
// and refreshed once: with an unchanged count the cells in view are filled
// again; with a changed one the view is refilled from the item and offset
// it showed first (from the end with `fillFromEnd`); a list that was or
// becomes empty refills from its start (or its end).
//
// Events, as ViewList's (brio/ui/view_list.h) with these differences:
//   OnCreateItemFunction  [list, item, index], once per item, when it is
//                         first shown;
//   OnUpdateItemFunction  [list, item] every time a cell shows the item or
//                         is refreshed;
//   OnSelectItemFunction  [list, item] at once on Select; the cells in
//                         view get their update events at the end of the
//                         frame. UnSelect raises nothing;
//   OnClickItemFunction   [list, item, clicked object] on the upper view.
// The values are the list (ViewLoopList*), the item (ViewLoopListItem*),
// the index (int32_t) and the clicked object (engine::SceneObject*).
//
// Template settings: template, autoRenameItem (a shown object is named
// after the template followed by the item's index), fillFromEnd, ls.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <brio/engine/scene_object.h>
#include <brio/engine/ui/recycling_list.h>
#include <brio/engine/weak.h>
#include <brio/ui/list_item.h>
#include <brio/ui/view_base.h>
#include <brio/ui/view_event_values.h>

namespace brio {

class ViewLoopListItem : public ListItem {
 public:
  explicit ViewLoopListItem(std::any value) { data = std::move(value); }
  // Whether the create event has been raised for it.
  bool created = false;
};

using ViewLoopListItemPtr = std::shared_ptr<ViewLoopListItem>;

class ViewLoopList : public ViewBase, public engine::RecyclingListObjectSource, public engine::RecyclingListDataSource {
 public:
  using Predicate = std::function<bool(const ViewLoopListItem& item)>;
  // True when `a` must come before `b`.
  using Order = std::function<bool(const ViewLoopListItem& a, const ViewLoopListItem& b)>;

  static constexpr float kScrollSeconds = 0.2f;

  std::string OnCreateItemFunction;
  std::string OnUpdateItemFunction;
  std::string OnClickItemFunction;
  std::string OnSelectItemFunction;

  engine::Weak<engine::SceneObject> template_;  // the setting "template"
  bool autoRenameItem = false;
  bool fillFromEnd = false;
  engine::Weak<engine::RecyclingList> ls;

  std::string GetViewName() override { return "ViewLoopList"; }
  std::string GetNamePrefix() override { return "List"; }

  // The recycling list's hooks.
  engine::SceneObject* GetObject(int32_t index) override;
  void ReturnObject(engine::Transform& transform) override;
  void ProvideData(engine::Transform& transform, int32_t index) override;

  const std::vector<ViewLoopListItemPtr>& items() const { return items_; }
  ViewLoopListItem* selectItem() const { return selectItem_.get(); }
  bool dirty() const { return dirty_; }

  ViewLoopListItem* AddItem(std::any data);
  void AddItems(const std::vector<std::any>& data);
  ViewLoopListItem* InsertItem(int32_t index, std::any data);

  void UpdateItem(int32_t index, std::any data);
  void UpdateItem(ViewLoopListItem* item, std::any data);
  void UpdateItem(const Predicate& predicate, std::any data);
  void UpdateAllItems() { dirty_ = true; }

  void RemoveItem(ViewLoopListItem* item);
  void RemoveItem(int32_t index);
  void RemoveItem(const Predicate& predicate);

  // Reorders the items; equal ones keep their order.
  void Sort(const Order& before);

  void Select(ViewLoopListItem* item);
  void Select(int32_t index);
  void UnSelect();

  // Refreshes first if the list is dirty, so that a new item can be the target.
  void ScrollToItem(int32_t index, float duration = kScrollSeconds);
  void ScrollToItem(ViewLoopListItem* item, float duration = kScrollSeconds);
  void ScrollToStart(float duration = kScrollSeconds);

  int32_t GetListItemCount() const { return static_cast<int32_t>(items_.size()); }
  // The item at `index`; brio::Error outside the list.
  ViewLoopListItem* GetListItem(int32_t index) const;
  // The item that the object (or the nearest of its ancestors) last showed.
  ViewLoopListItem* FindItemByObject(engine::SceneObject* object) const;
  void Clean();
  void OnButtonClickItem(engine::SceneObject* object);

 protected:
  void OnCreate() override;
  void OnLateUpdate() override;

 private:
  struct Shown {
    engine::Weak<engine::SceneObject> object;
    ViewLoopListItemPtr item;
  };

  int32_t IndexOf(const ViewLoopListItem* item) const;
  int32_t IndexWhere(const Predicate& predicate) const;
  void Refresh();

  std::vector<ViewLoopListItemPtr> items_;
  ViewLoopListItemPtr selectItem_;
  std::vector<engine::Weak<engine::SceneObject>> pool_;
  std::unordered_map<const engine::SceneObject*, Shown> go2item_;
  bool dirty_ = false;
  ViewEventValues events_;
};

}  // namespace brio
