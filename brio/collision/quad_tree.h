#pragma once
// QuadTree: one node of a layer's quad tree of 2D colliders.
//
// A leaf holds up to `maxSize` colliders. Taking one more, a leaf whose
// sides are both longer than `threshold` splits into four children (lower
// left, lower right, upper left, upper right; lower means smaller z) and
// hands its colliders to them; a leaf that cannot split takes any number.
// A collider sits in exactly one leaf: the first in child order whose area
// overlaps its bounds, even when its bounds reach into other leaves. A
// search still finds it wherever its bounds overlap the search's: a node
// remembers the largest bounds ever placed below it, and a search visits
// every node within that reach of its own bounds. Nodes never merge: a split node
// stays split (`root` true, holding no colliders) for the life of the tree.
#include <array>
#include <cstdint>
#include <vector>

#include <brio/engine/math/rect.h>
#include <brio/core/better_list.h>

namespace brio {

class Collider2D;

class QuadTree {
 public:
  // A zero-sized area is logged ("Radius of the boundry cannot be zero.")
  // and the node is built anyway.
  QuadTree(int32_t layer, engine::Rect boundry, int32_t size, float threshold);

  int32_t layer() const { return layer_; }

  // The node's area overlaps the collider's bounds (strictly).
  bool Overlaps(const Collider2D& node) const;
  // Places the collider in the leaf that takes it. False for zero-sized
  // bounds or bounds outside this node, and (logged: "Could not add to quad
  // tree") when no leaf takes it.
  bool Add(Collider2D& node);
  // Makes searches from this node reach colliders of bounds this large
  // (the pass calls it when a held collider grew without leaving its leaf).
  void Widen(const engine::Rect& bounds);
  // Removes the collider from this node's own list; false when it is not there.
  bool Remove(Collider2D& node);
  // Appends the live colliders whose bounds overlap those of `search`
  // (`search` itself included); no duplicate test on `output`.
  void Query(const Collider2D& search, BetterList<Collider2D*>& output) const;

  engine::Rect boundry;
  BetterList<Collider2D*> nodes;
  bool root = false;
  bool divided = false;
  int32_t maxSize;
  // The four children once the node has split (null before); they live in
  // one block that the node owns.
  std::array<QuadTree*, 4> childs{};
  bool canDivided = true;
  float threshold;

 private:
  void SubDivide();
  bool OfferToChildren(Collider2D& node);
  // `reach`: the area grown by the largest bounds below the first node.
  void QueryArea(const engine::Rect& area, const engine::Rect& reach, BetterList<Collider2D*>& output) const;

  int32_t layer_;
  // The storage of `childs`: one allocation per split, not four, with the
  // children side by side for the searches that visit them in turn.
  std::vector<QuadTree> children_;
  // The largest width and height of any bounds placed below this node
  // (never shrinks; it only widens the nodes a search visits).
  float largestWidth_ = 0.0f;
  float largestHeight_ = 0.0f;
};

}  // namespace brio
