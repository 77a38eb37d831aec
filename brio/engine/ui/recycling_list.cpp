/*
 * Turns the scroll position into a range of item indexes and keeps one object per index in it,
 * passing objects from cells that leave to cells that enter. Refreshes and refills measure first,
 * because item starts and the scroll limit rest on the measured sizes, then set the position and
 * lay out. Layout handles calls made from inside a source, while LayoutPass does the exchange.
 * Each update advances a running animation and lays out again, so drags are noticed by reading the
 * content's position, not through an event.
 */
#include <brio/engine/ui/recycling_list.h>

#include <algorithm>
#include <cmath>

#include <brio/engine/reflect.h>
#include <brio/engine/time.h>

namespace brio::engine {
namespace {

const auto reflectRecyclingList = Reflect<RecyclingList>("RecyclingList")
                                      .Base<Behaviour>()
                                      .Field("scrollView", &RecyclingList::scrollView)
                                      .Field("vertical", &RecyclingList::vertical)
                                      .Field("cellSize", &RecyclingList::cellSize)
                                      .Field("spacing", &RecyclingList::spacing)
                                      .Field("padding", &RecyclingList::padding)
                                      .Field("margin", &RecyclingList::margin);

// A drag moved the content away from where an animation put it when the
// two differ by more than rounding.
constexpr float kMovedByHand = 0.01f;

}  // namespace

// An unset or expired `scrollView` falls back to the one on this object.
ScrollView* RecyclingList::Scroll() const {
  if (ScrollView* set = scrollView.get()) return set;
  return sceneObject().Find<ScrollView>();
}

RectTransform* RecyclingList::Content() const {
  ScrollView* scroll = Scroll();
  return scroll != nullptr ? scroll->content.get() : nullptr;
}

float RecyclingList::ViewLength() const {
  ScrollView* scroll = Scroll();
  RectTransform* view = scroll != nullptr ? scroll->viewRect() : nullptr;
  if (view == nullptr) return 0.0f;
  Rect visible = view->rect();
  return vertical ? visible.height : visible.width;
}

// Measured in the viewport's local space, where y grows upwards: a content top at 250 over a
// viewport top at 100 gives 150. The result is not clamped, so content pulled past its start reads
// as negative.
float RecyclingList::scrollPosition() const {
  ScrollView* scroll = Scroll();
  RectTransform* view = scroll != nullptr ? scroll->viewRect() : nullptr;
  RectTransform* content = Content();
  if (view == nullptr || content == nullptr) return 0.0f;
  Rect bounds = content->BoundsIn(view->transform());
  Rect visible = view->rect();
  return vertical ? bounds.max().y - visible.max().y : visible.min().x - bounds.min().x;
}

void RecyclingList::set_scrollPosition(float position) {
  ScrollView* scroll = Scroll();
  RectTransform* view = scroll != nullptr ? scroll->viewRect() : nullptr;
  RectTransform* content = Content();
  if (view == nullptr || content == nullptr) return;
  const float shift = std::clamp(position, 0.0f, MaxScroll()) - scrollPosition();
  // Without a shift the content stays put and onValueChanged is not invoked.
  if (shift == 0.0f) return;
  // Scrolling on moves the content up (vertical) or left (horizontal), in the viewport's units.
  Vector3 move = vertical ? Vector3{0.0f, shift, 0.0f} : Vector3{-shift, 0.0f, 0.0f};
  // The anchored position counts in the space of the content's parent, so the move goes from
  // viewport space through world space into that one, as a vector without translation.
  Vector3 world = view->transform().localToWorld().ApplyToVector(move);
  Vector3 local = world;
  if (Transform* parent = content->transform().parent()) local = parent->worldToLocal().ApplyToVector(world);
  content->set_anchoredPosition(content->anchoredPosition() + Vector2{local.x, local.y});
  scroll->onValueChanged.Invoke(scroll->normalizedPosition());
}

float RecyclingList::ItemStart(int32_t index) const {
  // totalCount_ itself is a valid index here: the extra last entry, where a further item would
  // begin.
  if (!starts_.empty()) return starts_[static_cast<std::size_t>(std::clamp(index, 0, totalCount_))];
  // With padding 10, cells of 100 and spacing 5, item 3 begins at 10 + 3 * 105 = 325.
  return padding + static_cast<float>(index) * (cellSize + spacing);
}

float RecyclingList::ItemSize(int32_t index) const {
  if (!starts_.empty()) return ItemStart(index + 1) - ItemStart(index) - spacing;
  return cellSize;
}

float RecyclingList::contentLength() const {
  if (totalCount_ == 0) return 2.0f * padding;
  // ItemStart(totalCount_) counts a spacing after the last item, which is taken off: three cells
  // of 100 with spacing 5 and padding 10 give 325 - 5 + 10 = 330.
  return ItemStart(totalCount_) - spacing + padding;
}

float RecyclingList::MaxScroll() const { return std::max(0.0f, contentLength() - ViewLength()); }

int32_t RecyclingList::ItemAt(float position) const {
  if (totalCount_ == 0) return 0;
  int32_t index = 0;
  if (!starts_.empty()) {
    auto end = starts_.begin() + totalCount_;
    // upper_bound finds the first item that starts after the position, so the one before it is
    // wanted: starts 0, 50, 120 and position 60 give 2 - 1 = 1. A position before the first start
    // gives -1, which the clamp below raises to 0.
    index = static_cast<int32_t>(std::upper_bound(starts_.begin(), end, position) - starts_.begin()) - 1;
  } else {
    const float stride = cellSize + spacing;
    // A stride of zero or less cannot be divided by and counts as the first item. The clamp is
    // done in float, before the cast, so a far-off position cannot overflow the integer.
    const float at = stride > 0.0f ? std::floor((position - padding) / stride) : 0.0f;
    index = static_cast<int32_t>(std::clamp(at, 0.0f, static_cast<float>(totalCount_ - 1)));
  }
  index = std::clamp(index, 0, totalCount_ - 1);
  // In the spacing after an item: the next one is the first that shows.
  if (position >= ItemStart(index) + ItemSize(index) && index + 1 < totalCount_) ++index;
  return index;
}

float RecyclingList::SlotStart(int32_t index) const { return index <= 0 ? 0.0f : ItemStart(index); }

void RecyclingList::set_totalCount(int32_t count) {
  totalCount_ = std::max(count, 0);
  Measure();
}

// Has to run after a change of count or sizes and before positions are used. starts_ ends up empty
// for uniform cells, or with one entry more than there are items.
void RecyclingList::Measure() {
  starts_.clear();
  if (RecyclingListSizeSource* sizes = SizeSource(); sizes != nullptr && totalCount_ > 0) {
    starts_.resize(static_cast<std::size_t>(totalCount_) + 1);
    float at = padding;
    for (int32_t i = 0; i < totalCount_; ++i) {
      // Negative sizes count as 0, so that with a spacing of 0 or more the starts never decrease,
      // as the binary search in ItemAt needs.
      starts_[static_cast<std::size_t>(i)] = at;
      at += std::max(0.0f, sizes->CellSize(i)) + spacing;
    }
    starts_.back() = at;
  }
  RectTransform* content = Content();
  if (content == nullptr) return;
  // Resizing moves the leading edge unless the pivot sits on it: keep the position.
  const float before = scrollPosition();
  // The length is corrected by the difference, because with stretched anchors sizeDelta is only
  // part of it: at height 800 and sizeDelta 200, a wanted length of 1000 makes sizeDelta 400.
  Rect now = content->rect();
  Vector2 size = content->sizeDelta();
  (vertical ? size.y : size.x) += contentLength() - (vertical ? now.height : now.width);
  content->set_sizeDelta(size);
  set_scrollPosition(before);
}

// Needs a content, which LayoutPass has checked. It runs for kept cells in every pass too, hence
// the comparisons before each write.
void RecyclingList::Place(SceneObject& object, int32_t index) {
  RectTransform* content = Content();
  if (object.parent() != &content->sceneObject()) object.SetParent(&content->sceneObject(), false);
  const float start = ItemStart(index);
  const float size = ItemSize(index);
  RectTransform* rect = object.Find<RectTransform>();
  // An object without a RectTransform is only moved along the scroll axis; its size is left alone.
  if (rect == nullptr) {
    Vector3 at = object.transform().localPosition();
    (vertical ? at.y : at.x) = vertical ? -start : start;
    object.transform().set_localPosition(at);
    return;
  }
  // The leading edge of the cell on the content's leading edge, moved on by `start`.
  const float edge = vertical ? 1.0f : 0.0f;
  // Returns a copy with just the scroll axis replaced, so the other axis keeps the template's
  // value.
  auto along = [this](Vector2 v, float value) {
    (vertical ? v.y : v.x) = value;
    return v;
  };
  if (Vector2 v = along(rect->anchorMin(), edge); v != rect->anchorMin()) rect->set_anchorMin(v);
  if (Vector2 v = along(rect->anchorMax(), edge); v != rect->anchorMax()) rect->set_anchorMax(v);
  if (Vector2 v = along(rect->pivot(), edge); v != rect->pivot()) rect->set_pivot(v);
  if (Vector2 v = along(rect->sizeDelta(), size); v != rect->sizeDelta()) rect->set_sizeDelta(v);
  if (Vector2 v = along(rect->anchoredPosition(), vertical ? -start : start); v != rect->anchoredPosition()) {
    rect->set_anchoredPosition(v);
  }
}

void RecyclingList::Bind(SceneObject& object, int32_t index) {
  if (RecyclingListDataSource* data = DataSource()) data->ProvideData(object.transform(), index);
}

// Spares whose object was destroyed meanwhile are dropped. The source is asked only when no spare
// is left, and null means that this index gets no cell.
SceneObject* RecyclingList::TakeObject(int32_t index) {
  while (!spares_.empty()) {
    SceneObject* spare = spares_.back().get();
    spares_.pop_back();
    if (spare != nullptr) return spare;
  }
  RecyclingListObjectSource* objects = ObjectSource();
  return objects != nullptr ? objects->GetObject(index) : nullptr;
}

void RecyclingList::ReturnSpares() {
  RecyclingListObjectSource* objects = ObjectSource();
  for (const Weak<SceneObject>& spare : spares_) {
    if (SceneObject* object = spare.get(); object != nullptr && objects != nullptr) {
      objects->ReturnObject(object->transform());
    }
  }
  spares_.clear();
}

void RecyclingList::Layout(bool rebind) {
  if (laying_) {
    relayout_ = true;  // asked from inside a source: once more after this pass
    rebindAgain_ = rebindAgain_ || rebind;
    return;
  }
  laying_ = true;
  // The loop ends with the first pass in which no source asks again. A repeated pass refills the
  // kept cells only if one of the nested calls wanted a rebind.
  for (bool again = true; again;) {
    relayout_ = false;
    LayoutPass(rebind);
    again = relayout_;
    rebind = rebindAgain_;
    rebindAgain_ = false;
  }
  laying_ = false;
}

void RecyclingList::LayoutPass(bool rebind) {
  if (ObjectSource() == nullptr || totalCount_ == 0 || Content() == nullptr) {
    ClearCells();
    return;
  }
  const float position = scrollPosition();
  const float view = ViewLength();
  const int32_t firstVisible = ItemAt(position);
  int32_t lastVisible = ItemAt(position + view);
  // An item that begins right at the trailing edge does not show: with cells of 100 and a view of
  // 300 at position 0, ItemAt gives 3, which starts at 300, so 2 is the last. A margin of 1 then
  // makes the range 0 to 3.
  if (lastVisible > firstVisible && ItemStart(lastVisible) >= position + view) --lastVisible;
  const int32_t keep = std::max(margin, 0);
  const int32_t first = std::max(0, firstVisible - keep);
  const int32_t last = std::min(totalCount_ - 1, lastVisible + keep);

  // Cells that leave the range (or whose index is gone) become spares for those that enter it.
  spares_.clear();
  next_.clear();
  for (const Cell& cell : cells_) {
    if (!cell.object) continue;
    if (cell.index < first || cell.index > last) spares_.push_back(cell.object);
  }
  // Merges the old cells with the new range; both run in ascending index order, so k only moves
  // forward. For cells 2 to 5 and range 3 to 6, cell 2 is skipped, 3 to 5 stay, and 6 takes the
  // object of 2. A cell whose object was destroyed is skipped and its index filled as new.
  std::size_t k = 0;
  for (int32_t index = first; index <= last; ++index) {
    while (k < cells_.size() && (cells_[k].index < index || !cells_[k].object)) ++k;
    if (k < cells_.size() && cells_[k].index == index) {
      SceneObject& object = *cells_[k].object;
      next_.push_back(cells_[k++]);
      Place(object, index);
      if (rebind) Bind(object, index);
      continue;
    }
    SceneObject* object = TakeObject(index);
    // The index stays without a cell and is tried again in the next pass.
    if (object == nullptr) continue;
    next_.push_back({index, object});
    Place(*object, index);
    // Always bound, whatever `rebind` says, since a reused object still carries another item's
    // data. Placing comes first, so the data source finds the object under the content.
    Bind(*object, index);
  }
  cells_.swap(next_);
  next_.clear();
  // Comes after the swap, so a source that looks at the cells from ReturnObject sees the new ones.
  ReturnSpares();
}

void RecyclingList::RefreshCells() {
  Measure();
  Layout(true);
}

void RecyclingList::RefillCells(int32_t startItem, float contentOffset) {
  animating_ = false;
  Measure();
  // The inner max keeps the clamp's upper bound from falling below its lower one when there are no
  // items.
  const int32_t item = std::clamp(startItem, 0, std::max(totalCount_ - 1, 0));
  // With cells of 100, no spacing and padding 10, item 3 and offset 20 give 310 + 20 = 330.
  set_scrollPosition(totalCount_ > 0 ? SlotStart(item) + contentOffset : 0.0f);
  Layout(true);
}

void RecyclingList::RefillCellsFromEnd() {
  animating_ = false;
  Measure();
  // MaxScroll reads the measured length, so Measure has to come first.
  set_scrollPosition(MaxScroll());
  Layout(true);
}

int32_t RecyclingList::GetFirstItem(float& offset) const {
  offset = 0.0f;
  if (totalCount_ == 0) return -1;
  const float position = scrollPosition();
  const int32_t first = ItemAt(position);
  // Undoes the sum in RefillCells: position 330 with item 3 at 310 gives 20. In the spacing before
  // an item the offset is negative: position 103 with item 1 at 105 gives -2.
  offset = position - SlotStart(first);
  return first;
}

void RecyclingList::ScrollToCell(int32_t index, float duration) {
  if (index < 0 || index >= totalCount_) return;
  const float target = std::clamp(SlotStart(index), 0.0f, MaxScroll());
  // Taking zero and negative durations here also keeps OnUpdate from dividing by zero.
  if (duration <= 0.0f) {
    animating_ = false;
    set_scrollPosition(target);
    Layout(false);
    return;
  }
  animating_ = true;
  animationFrom_ = scrollPosition();
  animationTo_ = target;
  animationDuration_ = duration;
  animationElapsed_ = 0.0f;
  animationLastSet_ = animationFrom_;
}

// The item count stays, so the next layout fills the view again if there is an object source.
// Without one, the cells are dropped and their objects left where they are.
void RecyclingList::ClearCells() {
  RecyclingListObjectSource* objects = ObjectSource();
  // Taken out first: a source that asks for the cells meanwhile sees none.
  std::vector<Cell> gone;
  gone.swap(cells_);
  for (const Cell& cell : gone) {
    if (SceneObject* object = cell.object.get(); object != nullptr && objects != nullptr) {
      objects->ReturnObject(object->transform());
    }
  }
}

void RecyclingList::OnUpdate() {
  if (animating_) {
    if (std::abs(scrollPosition() - animationLastSet_) > kMovedByHand) {
      animating_ = false;  // a drag took over
    } else {
      animationElapsed_ += Time::unscaledDeltaTime();
      const float t = std::min(animationElapsed_ / animationDuration_, 1.0f);
      // Starts fast and slows towards the end: at half the time 1 - 0.5 * 0.5 = 0.75 of the way is
      // done, so a scroll from 0 to 400 stands at 300.
      const float eased = 1.0f - (1.0f - t) * (1.0f - t);
      set_scrollPosition(animationFrom_ + (animationTo_ - animationFrom_) * eased);
      // Read back instead of taking the requested value, so that clamping or rounding in
      // set_scrollPosition is not mistaken for a drag in the next frame.
      animationLastSet_ = scrollPosition();
      animating_ = t < 1.0f;
    }
  }
  // Runs without an animation too; kept cells are placed again but not refilled.
  Layout(false);
}

}  // namespace brio::engine
