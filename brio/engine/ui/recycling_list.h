#pragma once
// RecyclingList: a scroll list for long lists. It keeps scene objects only
// for the cells in view and `margin` cells beyond each edge of the view;
// as the content scrolls, the cells that leave that range are given the
// indexes that enter it, so a list of ten thousand items scrolls with a
// screenful of objects.
//
// It sits beside a ScrollView (on its own object unless `scrollView` says
// otherwise) and lays its cells out one after another along one axis of
// the scroll view's content, from the top down (vertical) or from the left
// (horizontal), `spacing` apart and `padding` inside both ends. It sets the
// content's length along that axis; the other axis is the template's. A
// cell's extent along the axis is `cellSize`, or what a size source says
// per index.
//
// Sources (set by code, usually a component that owns the items):
//   object source   GetObject(index) hands over an object for a new cell
//                   (the list places it under the content);
//                   ReturnObject(transform) takes back one it no longer needs;
//   data source     ProvideData(transform, index) fills a cell's object with
//                   the item at `index`, whenever a cell shows an index anew
//                   and on every refresh or refill;
//   size source     (optional) CellSize(index), read when the list measures.
// A source that is destroyed reads as absent; without an object source the
// list shows no cells.
//
// The scroll position is the distance from the content's leading edge (top
// or left) to the viewport's. The cells follow it once per frame (a drag of
// the scroll view moves the content in the input step) and at once in every
// operation below. Animated scrolls run on real time and stop when a drag
// moves the content.
//
// Assumes the content's parent does not scale it against the viewport
// (the usual content directly under the viewport).
#include <cstdint>
#include <span>
#include <vector>

#include <brio/engine/component.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/ui/rect_transform.h>
#include <brio/engine/ui/scroll_view.h>
#include <brio/engine/weak.h>

namespace brio::engine {

class RecyclingListObjectSource {
 public:
  virtual ~RecyclingListObjectSource() = default;
  virtual SceneObject* GetObject(int32_t index) = 0;
  virtual void ReturnObject(Transform& transform) = 0;
};

class RecyclingListDataSource {
 public:
  virtual ~RecyclingListDataSource() = default;
  virtual void ProvideData(Transform& transform, int32_t index) = 0;
};

class RecyclingListSizeSource {
 public:
  virtual ~RecyclingListSizeSource() = default;
  // The cell's extent along the scroll axis, in the content's units.
  virtual float CellSize(int32_t index) = 0;
};

class RecyclingList : public Behaviour {
 public:
  struct Cell {
    int32_t index;
    Weak<SceneObject> object;
  };

  Weak<ScrollView> scrollView;
  bool vertical = true;
  float cellSize = 100.0f;
  float spacing = 0.0f;
  float padding = 0.0f;
  int32_t margin = 1;

  // Sources are engine objects (components, as a rule) implementing the interface.
  template <class S>
  void set_objectSource(S* source) {
    objectHolder_ = source;
    objectSource_ = source;
  }
  template <class S>
  void set_dataSource(S* source) {
    dataHolder_ = source;
    dataSource_ = source;
  }
  template <class S>
  void set_sizeSource(S* source) {
    sizeHolder_ = source;
    sizeSource_ = source;
  }

  int32_t totalCount() const { return totalCount_; }
  // Sets the number of items and measures the content again, keeping the
  // scroll position as far as the new length allows. The cells follow at
  // the next refresh, refill or frame.
  void set_totalCount(int32_t count);

  // Measures again and asks the data source to fill every cell in view.
  void RefreshCells();
  // Scrolls so that item `startItem` begins `contentOffset` before the
  // viewport's leading edge (as far as the content allows; for the first
  // item, its room begins there, padding included), then fills every cell
  // in view anew.
  void RefillCells(int32_t startItem = 0, float contentOffset = 0.0f);
  // The same, scrolled to the end of the content.
  void RefillCellsFromEnd();
  // The first item in view, with how far its leading edge lies before the
  // viewport's (what RefillCells takes to put the view back); -1 and 0
  // without items.
  int32_t GetFirstItem(float& offset) const;
  // Brings item `index` to the viewport's leading edge (as far as the
  // content allows) within `duration` seconds of real time; at once for 0.
  void ScrollToCell(int32_t index, float duration);
  // Gives every cell's object back to the object source.
  void ClearCells();

  // The cells in view and in the margin, in index order.
  std::span<const Cell> cells() const { return cells_; }
  float scrollPosition() const;
  void set_scrollPosition(float position);
  // Where an item begins along the axis, from the content's leading edge.
  float ItemStart(int32_t index) const;
  float ItemSize(int32_t index) const;
  // The content's length for the current items.
  float contentLength() const;

 protected:
  void OnUpdate() override;

 private:
  ScrollView* Scroll() const;
  RectTransform* Content() const;
  float ViewLength() const;
  float MaxScroll() const;
  // The first item that shows at a distance from the content's leading
  // edge (the next one in the spacing after an item), clamped to the items.
  int32_t ItemAt(float position) const;
  // Where the room of an item begins: its start, and 0 for the first
  // (whose room holds the padding). Offsets of the first item and scrolls
  // to an item count from here.
  float SlotStart(int32_t index) const;
  // Re-reads the sizes and sets the content's length.
  void Measure();
  // Brings the cells in line with the scroll position; with `rebind`, every
  // cell is filled again, not only those that show a new index. Asked again
  // from inside a source's hook, it runs once more when the pass ends.
  void Layout(bool rebind);
  void LayoutPass(bool rebind);
  void Place(SceneObject& object, int32_t index);
  void Bind(SceneObject& object, int32_t index);
  // An object for a new cell: one that left the range, or a new one from the source.
  SceneObject* TakeObject(int32_t index);
  void ReturnSpares();
  RecyclingListObjectSource* ObjectSource() const { return objectHolder_ ? objectSource_ : nullptr; }
  RecyclingListDataSource* DataSource() const { return dataHolder_ ? dataSource_ : nullptr; }
  RecyclingListSizeSource* SizeSource() const { return sizeHolder_ ? sizeSource_ : nullptr; }

  Weak<Object> objectHolder_;
  Weak<Object> dataHolder_;
  Weak<Object> sizeHolder_;
  RecyclingListObjectSource* objectSource_ = nullptr;
  RecyclingListDataSource* dataSource_ = nullptr;
  RecyclingListSizeSource* sizeSource_ = nullptr;

  int32_t totalCount_ = 0;
  // With a size source: where each item begins, and one more entry for the end.
  std::vector<float> starts_;
  std::vector<Cell> cells_;
  // Scratch of Layout, kept for their capacity.
  std::vector<Cell> next_;
  std::vector<Weak<SceneObject>> spares_;
  bool laying_ = false;
  bool relayout_ = false;
  bool rebindAgain_ = false;

  // The running animated scroll.
  bool animating_ = false;
  float animationFrom_ = 0.0f;
  float animationTo_ = 0.0f;
  float animationDuration_ = 0.0f;
  float animationElapsed_ = 0.0f;
  float animationLastSet_ = 0.0f;
};

}  // namespace brio::engine
