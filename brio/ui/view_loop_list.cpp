/*
 * Keeps one record per data item and shows the records through a recycling list that asks this
 * view for objects and data. Changes to the records only set dirty_; Refresh, run from
 * OnLateUpdate or earlier from ScrollToItem, hands the new count to the recycling list. That list
 * calls back into GetObject for a cell's object, ProvideData to fill it and ReturnObject to give
 * it up. go2item_ remembers which record an object was last filled with, which is how a click on
 * an object is led back to its item.
 */
#include <brio/ui/view_loop_list.h>

#include <algorithm>

#include <brio/core/log.h>
#include <brio/engine/error.h>
#include <brio/engine/reflect.h>
#include <brio/engine/spawn.h>
#include <brio/ui/detail/list_objects.h>

namespace brio {
namespace {

// The field template_ is registered as "template" because that word is reserved in C++.
const auto reflectViewLoopList = engine::Reflect<ViewLoopList>("ViewLoopList")
                                     .Base<ViewBase>()
                                     .Field("OnCreateItemFunction", &ViewLoopList::OnCreateItemFunction)
                                     .Field("OnUpdateItemFunction", &ViewLoopList::OnUpdateItemFunction)
                                     .Field("OnClickItemFunction", &ViewLoopList::OnClickItemFunction)
                                     .Field("OnSelectItemFunction", &ViewLoopList::OnSelectItemFunction)
                                     .Field("template", &ViewLoopList::template_)
                                     .Field("autoRenameItem", &ViewLoopList::autoRenameItem)
                                     .Field("fillFromEnd", &ViewLoopList::fillFromEnd)
                                     .Field("ls", &ViewLoopList::ls)
                                     .Method("OnButtonClickItem", &ViewLoopList::OnButtonClickItem);

}  // namespace

// Without ls nothing is connected: the records can still be edited, and Refresh returns early.
void ViewLoopList::OnCreate() {
  if (engine::RecyclingList* list = ls.get()) {
    list->set_objectSource(this);
    list->set_dataSource(this);
  }
}

// The index is ignored, since any pooled object can serve any item: ProvideData fills it
// afterwards. The template is needed only when the pool yields nothing, so a missing one raises
// the error only then.
engine::SceneObject* ViewLoopList::GetObject(int32_t) {
  engine::SceneObject* object = detail::PopLive(pool_);
  if (object == nullptr) {
    engine::SceneObject* templ = template_.get();
    if (templ == nullptr) throw Error("ViewLoopList " + name() + " has no item template");
    object = engine::Clone(*templ, &sceneObject());
  }
  // A pooled object was switched off by ReturnObject and must be switched on again.
  object->set_ownActive(true);
  return object;
}

// The object's go2item_ entry stays, so FindItemByObject still finds the item it last showed until
// the object is filled again, that item is removed or the list is cleaned.
void ViewLoopList::ReturnObject(engine::Transform& transform) {
  engine::SceneObject& object = transform.sceneObject();
  object.set_ownActive(false);
  object.SetParent(&sceneObject(), false);
  pool_.push_back(&object);
}

void ViewLoopList::ProvideData(engine::Transform& transform, int32_t index) {
  if (index < 0 || index >= GetListItemCount()) return;
  // Held here: a handler may remove the item from the list.
  ViewLoopListItemPtr item = items_[static_cast<std::size_t>(index)];
  engine::SceneObject& object = transform.sceneObject();
  // The item's object and the go2item_ entry are set before the events, so that handlers can
  // already use both.
  item->sceneObject = &object;
  if (autoRenameItem && template_) object.set_name(template_->name() + std::to_string(index));
  // The key is a bare address, which a later object may reuse; the weak pointer stored beside it
  // lets FindItemByObject reject an entry whose object is gone.
  Shown& shown = go2item_[&object];
  shown.object = &object;
  shown.item = item;
  if (!item->created) {
    // Set before raising, so that a handler that causes the item to be shown again does not get a
    // second create event.
    item->created = true;
    events_.Raise(*this, OnCreateItemFunction, this, item.get(), index);
  }
  events_.Raise(*this, OnUpdateItemFunction, this, item.get());
}

ViewLoopListItem* ViewLoopList::AddItem(std::any data) {
  items_.push_back(std::make_shared<ViewLoopListItem>(std::move(data)));
  dirty_ = true;
  return items_.back().get();
}

void ViewLoopList::AddItems(const std::vector<std::any>& data) {
  items_.reserve(items_.size() + data.size());
  for (const std::any& value : data) items_.push_back(std::make_shared<ViewLoopListItem>(value));
  dirty_ = true;
}

// An index outside the list appends: with 3 items, 1 puts the new item before the second one,
// while 3 and -1 both put it at the end.
ViewLoopListItem* ViewLoopList::InsertItem(int32_t index, std::any data) {
  auto item = std::make_shared<ViewLoopListItem>(std::move(data));
  const auto at = index >= 0 && index < GetListItemCount() ? items_.begin() + index : items_.end();
  items_.insert(at, item);
  dirty_ = true;
  return item.get();
}

int32_t ViewLoopList::IndexOf(const ViewLoopListItem* item) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].get() == item) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t ViewLoopList::IndexWhere(const Predicate& predicate) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (predicate(*items_[i])) return static_cast<int32_t>(i);
  }
  return -1;
}

ViewLoopListItem* ViewLoopList::GetListItem(int32_t index) const {
  if (index < 0 || index >= GetListItemCount()) {
    throw Error("ViewLoopList index " + std::to_string(index) + " out of range");
  }
  return items_[static_cast<std::size_t>(index)].get();
}

// A null item changes no data but still requests a refresh.
void ViewLoopList::UpdateItem(ViewLoopListItem* item, std::any data) {
  if (item != nullptr) item->data = std::move(data);
  dirty_ = true;
}

void ViewLoopList::UpdateItem(int32_t index, std::any data) { UpdateItem(GetListItem(index), std::move(data)); }

// Only the first match gets the data; without a match the list is not marked dirty.
void ViewLoopList::UpdateItem(const Predicate& predicate, std::any data) {
  const int32_t index = IndexWhere(predicate);
  if (index >= 0) UpdateItem(items_[static_cast<std::size_t>(index)].get(), std::move(data));
}

void ViewLoopList::RemoveItem(ViewLoopListItem* item) {
  dirty_ = true;
  const int32_t index = IndexOf(item);
  if (index < 0) {
    Log::Error("Item do not exist on list");
    return;
  }
  // This copy keeps the record alive after the erase, for the comparisons below.
  ViewLoopListItemPtr gone = items_[static_cast<std::size_t>(index)];
  items_.erase(items_.begin() + index);
  if (selectItem_ == gone) selectItem_.reset();
  // An object that showed it shows another item after the refresh; until then it shows none.
  std::erase_if(go2item_, [&](const auto& entry) { return entry.second.item == gone; });
}

void ViewLoopList::RemoveItem(int32_t index) { RemoveItem(GetListItem(index)); }

void ViewLoopList::RemoveItem(const Predicate& predicate) {
  const int32_t index = IndexWhere(predicate);
  if (index >= 0) {
    RemoveItem(items_[static_cast<std::size_t>(index)].get());
  } else {
    dirty_ = true;
  }
}

// The order must be strict: it returns false for equal items, as std::stable_sort requires. The
// selection is held by pointer and so follows its record to the new place.
void ViewLoopList::Sort(const Order& before) {
  std::stable_sort(items_.begin(), items_.end(),
                   [&](const ViewLoopListItemPtr& a, const ViewLoopListItemPtr& b) { return before(*a, *b); });
  dirty_ = true;
}

// Selecting the current item again raises nothing and requests no refresh. Null or an item outside
// the list merely clears the old selection.
void ViewLoopList::Select(ViewLoopListItem* item) {
  if (item == selectItem_.get()) return;
  if (selectItem_) selectItem_->selected = false;
  selectItem_.reset();
  const int32_t index = IndexOf(item);
  if (index >= 0) {
    selectItem_ = items_[static_cast<std::size_t>(index)];
    item->selected = true;
    // Raised once the new selection is in place, so a handler that reads selectItem() sees this
    // item.
    events_.Raise(*this, OnSelectItemFunction, this, item);
  }
  dirty_ = true;
}

// An index outside the list is ignored and keeps the current selection, whereas GetListItem
// throws.
void ViewLoopList::Select(int32_t index) {
  if (index >= 0 && index < GetListItemCount()) Select(items_[static_cast<std::size_t>(index)].get());
}

void ViewLoopList::UnSelect() {
  if (selectItem_) selectItem_->selected = false;
  selectItem_.reset();
  dirty_ = true;
}

void ViewLoopList::ScrollToItem(int32_t index, float duration) {
  if (dirty_) Refresh();
  engine::RecyclingList* list = ls.get();
  if (list != nullptr && index >= 0 && index < GetListItemCount()) list->ScrollToCell(index, duration);
}

// A pending refresh runs even if the item is not in the list, as it does in the index overload.
void ViewLoopList::ScrollToItem(ViewLoopListItem* item, float duration) {
  const int32_t index = IndexOf(item);
  if (index >= 0) {
    ScrollToItem(index, duration);
  } else if (dirty_) {
    Refresh();
  }
}

void ViewLoopList::ScrollToStart(float duration) {
  if (!items_.empty()) ScrollToItem(0, duration);
}

// Climbs from the object towards the root, so a button deep inside a cell leads to the cell's own
// object, which is the one go2item_ knows.
ViewLoopListItem* ViewLoopList::FindItemByObject(engine::SceneObject* object) const {
  for (engine::SceneObject* at = object; at != nullptr; at = at->parent()) {
    auto found = go2item_.find(at);
    if (found != go2item_.end() && found->second.object.get() == at) return found->second.item.get();
  }
  return nullptr;
}

void ViewLoopList::Clean() {
  if (selectItem_) selectItem_->selected = false;
  selectItem_.reset();
  // Cells are cleared while the records still exist, so a call back into this view during it still
  // finds them.
  if (engine::RecyclingList* list = ls.get()) list->ClearCells();
  items_.clear();
  go2item_.clear();
  dirty_ = true;
}

void ViewLoopList::OnButtonClickItem(engine::SceneObject* object) {
  ViewLoopListItem* item = FindItemByObject(object);
  ViewBase* above = upper();
  if (item == nullptr || OnClickItemFunction.empty() || above == nullptr) return;
  events_.Raise(*above, OnClickItemFunction, this, item, object);
}

void ViewLoopList::OnLateUpdate() {
  if (dirty_) Refresh();
}

void ViewLoopList::Refresh() {
  // Cleared first, so that a change made by an event handler during the refresh sets it again and
  // is picked up by a later one.
  dirty_ = false;
  engine::RecyclingList* list = ls.get();
  if (list == nullptr) return;
  // Read before the new count overwrites it; the choice below depends on both.
  const int32_t old = list->totalCount();
  const int32_t count = GetListItemCount();
  list->set_totalCount(count);
  // From 20 to 20 items the cells are refreshed in place, even if the items were reordered. From
  // 20 to 22 with item 7 first in view, the view is refilled from 7 at the same offset. From 0 to
  // 4 or from 4 to 0 this block is skipped.
  if (old != 0 && count != 0) {
    if (old == count) {
      list->RefreshCells();
    } else if (fillFromEnd) {
      list->RefillCellsFromEnd();
    } else {
      float offset = 0.0f;
      const int32_t first = list->GetFirstItem(offset);
      list->RefillCells(first, offset);
    }
    return;
  }
  if (fillFromEnd) {
    list->RefillCellsFromEnd();
  } else {
    list->RefillCells(0, 0.0f);
  }
}

}  // namespace brio
