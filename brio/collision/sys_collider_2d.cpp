/*
 * Registers colliders, files them in trees by layer and, in each pass, refreshes their places,
 * gathers overlap candidates and lets them report. A collider's registered_ flag guards both ends
 * of registration. During a pass the list keeps its length or grows, so indices stay valid while
 * listeners add or remove colliders; Compact closes the gaps afterwards.
 */
#include <brio/collision/sys_collider_2d.h>

#include <brio/engine/log.h>
#include <brio/engine/reflect.h>
#include <brio/engine/scene_object.h>

namespace brio {
namespace {

const auto reflectSysCollider2D = engine::Reflect<SysCollider2D>("SysCollider2D")
                                      .Base<engine::Behaviour>()
                                      .Field("quad", &SysCollider2D::quad)
                                      .Field("maxSize", &SysCollider2D::maxSize)
                                      .Field("threshold", &SysCollider2D::threshold);

void OutOfArea(const Collider2D& collider) {
  engine::EngineLog::Write(engine::LogType::Error, "Out of area: " + collider.name());
}

// Skipped by every loop of the pass (and null once unregistered mid-pass).
bool Live(const Collider2D* collider) { return collider != nullptr && collider->isLive(); }

}  // namespace

SysCollider2D::SysCollider2D() { check.Reserve(1000); }

// The area and limits are read when a layer's tree is first made, so later changes to them do not
// reach an existing tree. The layer must be within 0..31, as the array index is unchecked.
QuadTree& SysCollider2D::GetQuadTree(int32_t layer) {
  if (!quadTrees[layer]) quadTrees[layer] = std::make_unique<QuadTree>(layer, quad, maxSize, threshold);
  return *quadTrees[layer];
}

void SysCollider2D::AddCollider(Collider2D& collider) {
  if (collider.registered_) return;
  collider.registered_ = true;
  colliders.Add(&collider);
  if (!GetQuadTree(collider.sceneObject().layer()).Add(collider)) OutOfArea(collider);
}

void SysCollider2D::RemoveCollider(Collider2D& collider) {
  if (!collider.registered_) return;
  collider.registered_ = false;
  if (passes_ > 0) {
    // The pass is walking the list: leave a gap, closed when it ends.
    for (int32_t i = 0; i < colliders.Count(); ++i) {
      if (colliders[i] == &collider) colliders[i] = nullptr;
    }
    hasGaps_ = true;
  } else {
    colliders.Remove(&collider);
  }
  if (!collider.Remove()) OutOfArea(collider);
}

void SysCollider2D::Replace(Collider2D& collider) {
  // Removal comes first because the collider's layer may now name another tree. If Add then fails,
  // the collider stays registered without a leaf.
  collider.Remove();
  GetQuadTree(collider.sceneObject().layer()).Add(collider);
}

void SysCollider2D::CollisionPass() {
  ++passes_;
  // Colliders registered by a listener during the report wait for the next pass.
  const int32_t count = colliders.Count();
  for (int32_t i = 0; i < count; ++i) {
    Collider2D* collider = colliders[i];
    if (!Live(collider)) continue;
    collider->OnPreCheckIntersect();
    if (collider->hasChanged()) {
      collider->ReComputeBound();
      if (collider->IsOutOfRange()) {
        Replace(*collider);
      } else {
        // Widens the layer's top node rather than the leaf, because Query starts there and takes
        // its reach from that node.
        quadTrees[collider->quadTree->layer()]->Widen(collider->boundry());
      }
    }
    if (collider->layerChange()) Replace(*collider);
  }
  check.Clear();
  for (int32_t i = 0; i < count; ++i) {
    Collider2D* collider = colliders[i];
    if (!Live(collider) || !collider->detect) continue;
    check.Clear();
    const auto mask = static_cast<uint32_t>(collider->layerMask);
    // A mask of 5 searches layers 0 and 2, and a layer without a tree is passed over. The results
    // include the collider itself if it sits in a searched tree.
    for (int32_t layer = 0; layer < kLayers; ++layer) {
      if (quadTrees[layer] && (mask & (1u << layer)) != 0) quadTrees[layer]->Query(*collider, check);
    }
    collider->OnCheckIntersect(check);
  }
  for (int32_t i = 0; i < count; ++i) {
    Collider2D* collider = colliders[i];
    if (Live(collider)) collider->OnPostCheckIntersect();
  }
  --passes_;
  // A counter rather than a flag means that a pass started from within another leaves the gaps for
  // the outermost one to close.
  if (passes_ == 0 && hasGaps_) Compact();
}

void SysCollider2D::Compact() {
  // Entries A, null, B become A, B with kept at 2, and the leftover tail is popped. kept never
  // overtakes i, so no unread entry is overwritten.
  int32_t kept = 0;
  for (int32_t i = 0; i < colliders.Count(); ++i) {
    if (colliders[i] != nullptr) colliders[kept++] = colliders[i];
  }
  while (colliders.Count() > kept) colliders.Pop();
  hasGaps_ = false;
}

void SysCollider2D::OnDestroying() {
  // The trees go with the service: no collider may keep a node.
  for (int32_t i = 0; i < colliders.Count(); ++i) {
    if (Collider2D* collider = colliders[i]) {
      collider->Remove();
      // With the flag reset, a later RemoveCollider returns at once instead of looking for a leaf.
      collider->registered_ = false;
    }
  }
  colliders.Clear();
}

}  // namespace brio
