#pragma once
// SysCollider2D: the service that owns every registered Collider2D, keeps
// them in one quad tree per scene layer and runs the collision pass once
// per frame in its late update (collider_2d.h describes what colliders
// hear). Created on first use from the built-in template
// "Core/SysTrigger2D", whose `quad`, `maxSize` and `threshold` replace the
// defaults below.
//
// The pass runs three loops over the colliders in registration order,
// skipping those that are not enabled and active:
//  1. refresh: the overlap lists swap; a collider whose transform changed
//     gets new bounds and, when they left its leaf, a new place in the tree
//     of its object's layer; so does one whose object changed layer;
//  2. detect: every detecting collider queries the trees of the layers in
//     its layerMask and collects its partners;
//  3. report: every collider raises enter, stay and exit.
// So every callback of a frame runs after all overlaps were collected.
// Colliders registered during the report are reported from the next pass
// on; those unregistered during it are skipped.
//
// A collider outside `quad`, or with bounds of no size, stays registered
// ("Out of area" is logged) but sits in no tree until it moves into the
// area: it is neither found nor finds others.
#include <array>
#include <cstdint>
#include <memory>

#include <brio/collision/collider_2d.h>
#include <brio/collision/quad_tree.h>
#include <brio/engine/math/rect.h>
#include <brio/core/better_list.h>
#include <brio/core/mono_singleton.h>

namespace brio {

class SysCollider2D : public MonoSingleton<SysCollider2D> {
 public:
  static constexpr MonoSingletonAttribute monoSingleton{.path = "Core/SysTrigger2D", .hideFlags = 0, .resource = true};
  static constexpr int32_t kLayers = 32;

  SysCollider2D();

  // Every registered collider, in registration order.
  BetterList<Collider2D*> colliders;
  // The area of every layer's top node.
  engine::Rect quad{-1000.0f, -1000.0f, 2000.0f, 2000.0f};
  int32_t maxSize = 20;
  float threshold = 5.0f;
  // One top node per layer, made on first use.
  std::array<std::unique_ptr<QuadTree>, kLayers> quadTrees;
  // The candidate list, reused by every detecting collider of every pass.
  BetterList<Collider2D*> check;

  // Registers a collider (once) and puts it in its layer's tree.
  void AddCollider(Collider2D& collider);
  void RemoveCollider(Collider2D& collider);
  // The pass, as the late update runs it.
  void CollisionPass();

 protected:
  void OnLateUpdate() override { CollisionPass(); }
  void OnDestroying() override;

 private:
  QuadTree& GetQuadTree(int32_t layer);
  void Replace(Collider2D& collider);
  void Compact();

  int passes_ = 0;  // > 0 while the pass walks `colliders`
  bool hasGaps_ = false;
};

}  // namespace brio
