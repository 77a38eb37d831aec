/*
 * Places colliders in the leaves of a tree that splits as it fills, and collects those that
 * overlap a search area. Add descends until a leaf takes the collider and calls its OnEnter;
 * OnLeave is called when a split or Remove takes it out again. On the way down Add also records
 * the largest bounds, from which Query works out how far to look.
 */
#include <brio/collision/quad_tree.h>

#include <algorithm>
#include <string>

#include <brio/collision/collider_2d.h>
#include <brio/engine/log.h>

namespace brio {
namespace {

// Tests the squared diagonal, so both sides must be near zero: 0 by 1 gives 1 and counts as sized.
bool ZeroSize(const engine::Rect& rect) { return rect.width * rect.width + rect.height * rect.height < 1e-10f; }

}  // namespace

QuadTree::QuadTree(int32_t layer, engine::Rect area, int32_t size, float splitThreshold)
    : boundry(area), maxSize(size), threshold(splitThreshold), layer_(layer) {
  if (ZeroSize(area)) engine::EngineLog::Write(engine::LogType::Error, "Radius of the boundry cannot be zero.");
  // With a threshold of 5, a square of side 7.8 can split, but its children of side 3.9 cannot.
  canDivided = threshold < boundry.width && threshold < boundry.height;
}

bool QuadTree::Overlaps(const Collider2D& node) const { return boundry.Overlaps(node.boundry()); }

bool QuadTree::Add(Collider2D& node) {
  const engine::Rect bounds = node.boundry();
  if (ZeroSize(bounds) || !boundry.Overlaps(bounds)) return false;
  // Whichever leaf takes it, searches from here must reach that far.
  Widen(bounds);
  if (root) {
    if (OfferToChildren(node)) return true;
  } else if (nodes.Count() < maxSize || !canDivided) {
    nodes.Add(&node);
    node.OnEnter(*this);
    return true;
  } else if (nodes.Count() == maxSize) {
    if (!divided) SubDivide();
    for (int32_t i = 0; i < nodes.Count(); ++i) {
      Collider2D& held = *nodes[i];
      // OnLeave comes before the offer because the child that accepts calls OnEnter at once. With
      // maxSize 20, the 21st collider moves the 20 held ones down first; if they all land in one
      // child, offering the 21st splits that child in turn where it can.
      held.OnLeave(*this);
      OfferToChildren(held);
    }
    root = true;
    // A split node holds nothing again: its array goes back to the pool,
    // where the children's lists find it.
    nodes.Release();
    if (OfferToChildren(node)) return true;
  }
  engine::EngineLog::Write(engine::LogType::Error, "Could not add to quad tree: " + node.name());
  return false;
}

void QuadTree::Widen(const engine::Rect& bounds) {
  largestWidth_ = std::max(largestWidth_, bounds.width);
  largestHeight_ = std::max(largestHeight_, bounds.height);
}

bool QuadTree::OfferToChildren(Collider2D& node) {
  for (QuadTree* child : childs) {
    if (child->Add(node)) return true;
  }
  return false;
}

bool QuadTree::Remove(Collider2D& node) {
  // Looks in this node's own list, not below it, so call it on the leaf that holds the collider.
  if (!nodes.Remove(&node)) return false;
  node.OnLeave(*this);
  return true;
}

void QuadTree::SubDivide() {
  if (!childs[0]) {
    const float w = boundry.width * 0.5f;
    const float h = boundry.height * 0.5f;
    const float x = boundry.x;
    const float y = boundry.y;
    // childs points into this vector, so it must not reallocate once those pointers are taken.
    children_.reserve(4);
    children_.emplace_back(layer_, engine::Rect{x, y, w, h}, maxSize, threshold);
    children_.emplace_back(layer_, engine::Rect{x + w, y, w, h}, maxSize, threshold);
    children_.emplace_back(layer_, engine::Rect{x, y + h, w, h}, maxSize, threshold);
    children_.emplace_back(layer_, engine::Rect{x + w, y + h, w, h}, maxSize, threshold);
    for (size_t i = 0; i < childs.size(); ++i) childs[i] = &children_[i];
  }
  divided = true;
}

void QuadTree::Query(const Collider2D& search, BetterList<Collider2D*>& output) const {
  // A collider overlapping `area` is held by a leaf that overlaps the
  // collider, so that leaf lies within the collider's size of `area`.
  const engine::Rect area = search.boundry();
  // An area from x 10 to 12 with a largest width of 3 gives a reach from 7 to 15.
  const engine::Rect reach{area.x - largestWidth_, area.y - largestHeight_, area.width + 2 * largestWidth_,
                   area.height + 2 * largestHeight_};
  QueryArea(area, reach, output);
}

void QuadTree::QueryArea(const engine::Rect& area, const engine::Rect& reach, BetterList<Collider2D*>& output) const {
  if ((!root && nodes.Count() == 0) || !boundry.Overlaps(reach)) return;
  if (root) {
    if (nodes.Count() != 0) return;
    for (const QuadTree* child : childs) child->QueryArea(area, reach, output);
    return;
  }
  for (int32_t i = 0; i < nodes.Count(); ++i) {
    Collider2D* held = nodes[i];
    // The reach picks the leaves; the collider itself must still overlap the exact area.
    if (held->isLive() && area.Overlaps(held->boundry())) output.Add(held);
  }
}

}  // namespace brio
