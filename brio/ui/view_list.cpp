/*
 * Keeps a list of data items in step with the scene objects that show them. Pop supplies an object
 * from the pool or by cloning the template, and Push takes it back; what an object shows is left
 * to handlers called through named events. In async mode the first update of a new item waits in
 * draw_, which OnUpdate works off a few entries per frame. Items are shared pointers, so the list,
 * the queue and the selection can each keep one alive, while callers get raw pointers.
 */
#include <brio/ui/view_list.h>

#include <algorithm>

#include <brio/core/log.h>
#include <brio/core/transform_kit.h>
#include <brio/engine/error.h>
#include <brio/engine/reflect.h>
#include <brio/engine/spawn.h>
#include <brio/engine/ui/rect_transform.h>
#include <brio/engine/ui/scroll_view.h>
#include <brio/ui/detail/list_objects.h>

namespace brio {
namespace {

// OnButtonClickItem has to stay registered, as OnEvent finds handlers by name. The template_ field
// goes by "template", a word C++ reserves.
const auto reflectViewList = engine::Reflect<ViewList>("ViewList")
                                 .Base<ViewBase>()
                                 .Field("OnCreateItemFunction", &ViewList::OnCreateItemFunction)
                                 .Field("OnUpdateItemFunction", &ViewList::OnUpdateItemFunction)
                                 .Field("OnClickItemFunction", &ViewList::OnClickItemFunction)
                                 .Field("OnSelectItemFunction", &ViewList::OnSelectItemFunction)
                                 .Field("mountRoot", &ViewList::mountRoot)
                                 .Field("template", &ViewList::template_)
                                 .Field("pooled", &ViewList::pooled)
                                 .Field("autoScroll", &ViewList::autoScroll)
                                 .Field("async", &ViewList::async)
                                 .Field("drawCountPerFrame", &ViewList::drawCountPerFrame)
                                 .Field("autoRenameItem", &ViewList::autoRenameItem)
                                 .Method("OnButtonClickItem", &ViewList::OnButtonClickItem);

}  // namespace

ViewListItem::ViewListItem(engine::SceneObject* object, std::any value) {
  sceneObject = object;
  data = std::move(value);
  if (object == nullptr) return;
  object->transform().set_localPosition({0.0f, 0.0f, 0.0f});
  // Push switches pooled objects off and OnStart does the same to the template, so an object is
  // switched on here when it gets an item.
  object->set_ownActive(true);
}

void ViewList::OnCreate() {
  if (engine::SceneObject* root = mountRoot.get()) {
    // Remembered so that Clean can put the mount root back where it was before scrolling.
    if (auto* rect = root->Find<engine::RectTransform>()) origi = rect->anchoredPosition3D();
  }
}

void ViewList::OnStart() {
  if (engine::SceneObject* templ = template_.get()) templ->set_ownActive(false);
  Select(selectItem_.get());
}

// Prefers a pooled object and clones the template only when the pool yields none, so a missing
// template is an error only then.
engine::SceneObject* ViewList::Pop() {
  engine::SceneObject* root = mountRoot.get();
  engine::SceneObject* object = detail::PopLive(pool_);
  if (object != nullptr) {
    TransformKit::SetParent(&object->transform(), root != nullptr ? &root->transform() : nullptr);
  } else if (engine::SceneObject* templ = template_.get()) {
    object = engine::Clone(*templ, root);
  } else {
    throw Error("ViewList " + name() + " has no item template");
  }
  // The counter also advances for reused objects and restarts in Clean: after that, a template
  // called Cell gives Cell0, Cell1 and so on.
  if (autoRenameItem && template_) object->set_name(template_->name() + std::to_string(nameIndex_++));
  return object;
}

void ViewList::Push(engine::SceneObject* object) {
  if (object == nullptr) return;
  if (!pooled) {
    engine::Destroy(object);
    return;
  }
  object->set_ownActive(false);
  // Parked objects hang below this view's own transform until Pop moves them to the mount root.
  TransformKit::SetParent(&object->transform(), &transform());
  pool_.push_back(object);
}

ViewListItemPtr ViewList::MakeItem(std::any data) { return std::make_shared<ViewListItem>(Pop(), std::move(data)); }

void ViewList::RaiseUpdate(ViewListItem* item) { events_.Raise(*this, OnUpdateItemFunction, this, item); }

void ViewList::Draw(const ViewListItemPtr& item) {
  if (async) {
    draw_.push_back(item);
  } else {
    RaiseUpdate(item.get());
  }
}

ViewListItem* ViewList::AddItem(std::any data) {
  ViewListItemPtr item = MakeItem(std::move(data));
  // Count() is taken before the item is added, so it is the index the item is about to get: 3 when
  // the list holds three. During this event, and an immediate update, IndexOf does not find the
  // item yet.
  events_.Raise(*this, OnCreateItemFunction, this, item.get(), items_.Count());
  Draw(item);
  items_.Add(item);
  return item.get();
}

void ViewList::AddItems(const std::vector<std::any>& data) {
  for (const std::any& value : data) AddItem(value);
}

ViewListItem* ViewList::InsertItem(int32_t index, std::any data) {
  ViewListItemPtr item = MakeItem(std::move(data));
  events_.Raise(*this, OnCreateItemFunction, this, item.get());
  Draw(item);
  // The object takes the place in the hierarchy that the item takes in the list.
  if (index >= 0 && index < items_.Count()) {
    engine::SceneObject* next = items_[index]->sceneObject.get();
    engine::SceneObject* object = item->sceneObject.get();
    if (next != nullptr && object != nullptr && next->parent() == object->parent()) {
      object->SetSiblingIndex(next->siblingIndex());
    }
  }
  items_.Insert(index, item);
  return item.get();
}

int32_t ViewList::IndexOf(const ViewListItem* item) const {
  for (int32_t i = 0; i < items_.Count(); ++i) {
    if (items_[i].get() == item) return i;
  }
  return -1;
}

int32_t ViewList::IndexWhere(const Predicate& predicate) const {
  for (int32_t i = 0; i < items_.Count(); ++i) {
    if (predicate(*items_[i])) return i;
  }
  return -1;
}

ViewListItem* ViewList::GetListItem(int32_t index) const {
  // Callers that pass an index get an exception when it is out of range, whereas the predicate
  // overloads quietly do nothing without a match.
  if (index < 0 || index >= items_.Count()) throw Error("ViewList index " + std::to_string(index) + " out of range");
  return items_[index].get();
}

void ViewList::UpdateItem(ViewListItem* item, std::any data) {
  if (item == nullptr) return;
  item->data = std::move(data);
  // Raised at once even in async mode; a draw still queued for the item raises the event again
  // later.
  RaiseUpdate(item);
}

void ViewList::UpdateItem(int32_t index, std::any data) { UpdateItem(GetListItem(index), std::move(data)); }

void ViewList::UpdateItem(int32_t index) { RaiseUpdate(GetListItem(index)); }

void ViewList::UpdateItem(const Predicate& predicate, std::any data) {
  const int32_t index = IndexWhere(predicate);
  if (index >= 0) UpdateItem(items_[index].get(), std::move(data));
}

void ViewList::UpdateAllItems() {
  for (int32_t i = 0; i < items_.Count(); ++i) RaiseUpdate(items_[i].get());
}

void ViewList::RemoveItem(ViewListItem* item) {
  const int32_t index = IndexOf(item);
  if (index < 0) {
    Log::Error("Item do not exist on list");
    return;
  }
  // Holds the item past RemoveAt, which drops the list's own reference, because its object is
  // still needed for Push.
  ViewListItemPtr gone = items_[index];
  items_.RemoveAt(index);
  if (selectItem_ == gone) selectItem_.reset();
  Push(gone->sceneObject.get());
}

void ViewList::RemoveItem(int32_t index) { RemoveItem(GetListItem(index)); }

void ViewList::RemoveItem(const Predicate& predicate) {
  const int32_t index = IndexWhere(predicate);
  if (index >= 0) RemoveItem(items_[index].get());
}

void ViewList::Sort(const Order& before) {
  std::span<ViewListItemPtr> all = items_.buffer().first(static_cast<std::size_t>(items_.Count()));
  // The places the item objects hold among mountRoot's children, handed out again in the new order.
  std::vector<std::size_t> places;
  for (const ViewListItemPtr& item : all) {
    // Items whose object is gone give no place and take none below, so the two loops stay in step.
    // Places 4, 2 and 3 become 2, 3 and 4, and the new first item gets 2.
    if (item->sceneObject) places.push_back(item->sceneObject->siblingIndex());
  }
  std::sort(places.begin(), places.end());
  std::stable_sort(all.begin(), all.end(),
                   [&](const ViewListItemPtr& a, const ViewListItemPtr& b) { return before(*a, *b); });
  std::size_t next = 0;
  for (const ViewListItemPtr& item : all) {
    if (item->sceneObject) item->sceneObject->SetSiblingIndex(places[next++]);
  }
}

// Raises an update for the old item, then an update and the select event for the new one. Null or
// an item outside the list only clears the selection; the item already selected raises nothing.
void ViewList::Select(ViewListItem* item) {
  if (item == selectItem_.get()) return;
  UnSelect();
  // Looked up after UnSelect, whose update handler may have changed the list.
  const int32_t index = IndexOf(item);
  if (index < 0) return;
  selectItem_ = items_[index];
  item->selected = true;
  RaiseUpdate(item);
  events_.Raise(*this, OnSelectItemFunction, this, item);
}

void ViewList::Select(int32_t index) {
  // An index out of range is ignored and the current selection stays.
  if (index >= 0 && index < items_.Count()) Select(items_[index].get());
}

void ViewList::UnSelect() {
  if (!selectItem_) return;
  // The move empties selectItem_ before the event, so the handler sees no selection, while the
  // local pointer keeps the item alive.
  ViewListItemPtr old = std::move(selectItem_);
  old->selected = false;
  RaiseUpdate(old.get());
}

ViewListItem* ViewList::FindItemByObject(engine::SceneObject* object) const {
  if (object == nullptr) return nullptr;
  for (int32_t i = 0; i < items_.Count(); ++i) {
    engine::SceneObject* own = items_[i]->sceneObject.get();
    // A click may come from a widget deep inside the item, so ancestors count as well as the
    // object itself.
    if (own != nullptr && (own == object || object->IsDescendantOf(*own))) return items_[i].get();
  }
  return nullptr;
}

void ViewList::Clean() {
  nameIndex_ = 0;
  // The selection is dropped without an update event, as the objects are about to be given up.
  if (selectItem_) selectItem_->selected = false;
  selectItem_.reset();
  // Taken out first, so that a destruction hook that reaches the list finds it empty.
  BetterList<ViewListItemPtr> gone(std::move(items_));
  draw_.clear();
  for (int32_t i = 0; i < gone.Count(); ++i) Push(gone[i]->sceneObject.get());
  if (engine::SceneObject* root = mountRoot.get()) {
    if (auto* rect = root->Find<engine::RectTransform>()) rect->set_anchoredPosition3D(origi);
  }
}

// Turns a button's click event into the list's own item click. Having this handler ends the button
// event here, even when no item matches.
void ViewList::OnButtonClickItem(engine::SceneObject* object) {
  ViewListItem* item = FindItemByObject(object);
  ViewBase* above = upper();
  if (item == nullptr || OnClickItemFunction.empty() || above == nullptr) return;
  // Raised on the view above, so the lookup passes over this list's own methods.
  events_.Raise(*above, OnClickItemFunction, this, item, object);
}

void ViewList::OnUpdate() {
  if (draw_.empty() || drawCountPerFrame <= 0) return;
  // With 25 items queued and a limit of 10, frames draw 10, 10 and 5. Skipped entries use up the
  // limit too.
  for (int32_t n = 0; n < drawCountPerFrame && !draw_.empty(); ++n) {
    // Taken off the queue before the event, since a handler may add to the queue or clear it.
    ViewListItemPtr item = std::move(draw_.front());
    draw_.pop_front();
    // Items removed meanwhile no longer own their (pooled or destroyed) objects.
    if (item->sceneObject && IndexOf(item.get()) >= 0) RaiseUpdate(item.get());
  }
}

void ViewList::ScrollToItem(ViewListItem* item) {
  auto* scroll = sceneObject().Find<engine::ScrollView>();
  engine::SceneObject* object = item != nullptr ? item->sceneObject.get() : nullptr;
  auto* itemRect = object != nullptr ? object->Find<engine::RectTransform>() : nullptr;
  engine::RectTransform* content = scroll != nullptr ? scroll->content.get() : nullptr;
  engine::RectTransform* view = scroll != nullptr ? scroll->viewRect() : nullptr;
  if (itemRect == nullptr || content == nullptr || view == nullptr) return;
  const float h = itemRect->rect().height;
  const float p = itemRect->pivot().y;
  const float V = view->rect().height;
  const float C = content->rect().height;
  // Content that fits has nothing to scroll, and past this line C - V is positive, so the division
  // below is sound.
  if (V >= C) return;
  const float itemY = itemRect->anchoredPosition().y;
  // The distance from the item's pivot up to its top edge.
  const float t = h * (1.0f - p);
  const float d = content->anchoredPosition().y + itemY;
  const float n = scroll->verticalNormalizedPosition();
  float f = 0.0f;
  if (-d - t > 0.0f) {
    // The scroll offset that brings the item's top edge to the view's top, for content and items
    // anchored at the top. With C 1000, V 400, h 100, p 0.5, itemY -350 and the content at 0, t is
    // 50 and f is 300, which gives 1 - 300/600 = 0.5.
    f = -itemY - t;
  } else if (V > 0.5f * h - d) {
    // Here the item's bottom edge meets the view's bottom instead.
    f = h * p - itemY - V;
  } else {
    scroll->set_verticalNormalizedPosition(std::clamp(n, 0.0f, 1.0f));
    return;
  }
  // Position 1 is the top and 0 the bottom. The clamp covers items near the ends: with the same
  // sizes, itemY -950 gives f 900 and -0.5, which becomes 0.
  scroll->set_verticalNormalizedPosition(std::clamp(1.0f - f / (C - V), 0.0f, 1.0f));
}

}  // namespace brio
