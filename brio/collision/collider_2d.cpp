#include <brio/collision/collider_2d.h>

#include <brio/collision/quad_tree.h>
#include <brio/collision/sys_collider_2d.h>
#include <brio/core/log.h>
#include <brio/engine/reflect.h>
#include <brio/engine/scene_object.h>

namespace brio {
namespace {

const auto reflectCollider2D = engine::Reflect<Collider2D>("Collider2D")
                                   .Base<engine::Behaviour>()
                                   .Field("layerMask", &Collider2D::layerMask)
                                   .Field("detect", &Collider2D::detect);

bool Lists(const BetterList<engine::Weak<Collider2D>>& list, const Collider2D* collider) {
  for (int32_t i = 0; i < list.Count(); ++i) {
    if (list[i].get() == collider) return true;
  }
  return false;
}

}  // namespace

bool Collider2D::hasChanged() const { return transform().changed(); }
void Collider2D::set_hasChanged(bool changed) { transform().set_changed(changed); }

bool Collider2D::layerChange() const { return quadTree != nullptr && sceneObject().layer() != quadTree->layer(); }

engine::Vector3 Collider2D::position() const { return transform().position(); }
void Collider2D::set_position(engine::Vector3 position) { transform().set_position(position); }
engine::Vector3 Collider2D::euler() const { return transform().eulerDegrees(); }
void Collider2D::set_euler(engine::Vector3 degrees) { transform().set_eulerDegrees(degrees); }

bool Collider2D::IsIntersect(Collider2D&) { return false; }

bool Collider2D::Raycast(const engine::Ray&, engine::Vector3& point) {
  point = engine::Vector3::zero();
  return false;
}

void Collider2D::ReComputeBound() { transform().set_changed(false); }

void Collider2D::OnEnter(QuadTree& tree) { quadTree = &tree; }
void Collider2D::OnLeave(QuadTree&) { quadTree = nullptr; }

bool Collider2D::IsOutOfRange() const { return quadTree == nullptr || !quadTree->Overlaps(*this); }

bool Collider2D::Remove() { return quadTree != nullptr && quadTree->Remove(*this); }

void Collider2D::OnPreCheckIntersect() {
  if (lastColliders.Count() == 0 && currentColliders.Count() == 0) return;
  lastColliders.swap(currentColliders);
  currentColliders.Clear();
  // Nothing overlapped in the previous pass: hand both arrays back to the
  // pool, so the colliders overlapping in a frame share the arrays of those
  // that stopped, instead of each collider keeping the arrays of every
  // overlap it ever had and the pool growing until all have met someone.
  if (lastColliders.Count() == 0) ReleaseLists();
}

void Collider2D::ReleaseLists() {
  lastColliders.Release();
  currentColliders.Release();
}

void Collider2D::OnCheckIntersect(BetterList<Collider2D*>& colliders) {
  for (int32_t i = 0; i < colliders.Count(); ++i) {
    Collider2D* candidate = colliders[i];
    if (candidate == nullptr || candidate->isBeingDestroyed()) {
      Log::Error("Collide is null");
      continue;
    }
    if (candidate == this || !IsIntersect(*candidate)) continue;
    if (candidate->detect) {
      // The candidate's own step finds this pair again: list it once.
      if (!Lists(candidate->currentColliders, this)) candidate->currentColliders.Add(this);
      if (!Lists(currentColliders, candidate)) currentColliders.Add(candidate);
    } else {
      candidate->currentColliders.Add(this);
      currentColliders.Add(candidate);
    }
  }
}

void Collider2D::OnPostCheckIntersect() {
  if (lastColliders.Count() == 0 && currentColliders.Count() == 0) return;
  // Listeners may destroy or disable this collider (its lists are then
  // cleared) or a partner (its link then reads absent): the walks re-read
  // the lists' sizes and every link before each call.
  if (onTriggerEnter) {
    for (int32_t i = 0; i < currentColliders.Count() && !isBeingDestroyed(); ++i) {
      Collider2D* other = currentColliders[i].get();
      if (other != nullptr && !Lists(lastColliders, other)) onTriggerEnter(*other);
    }
  }
  if (onTriggerStay) {
    for (int32_t i = 0; i < currentColliders.Count() && !isBeingDestroyed(); ++i) {
      Collider2D* other = currentColliders[i].get();
      if (other != nullptr && Lists(lastColliders, other)) onTriggerStay(*other);
    }
  }
  if (onTriggerExit) {
    for (int32_t i = 0; i < lastColliders.Count() && !isBeingDestroyed(); ++i) {
      Collider2D* other = lastColliders[i].get();
      if (other != nullptr && !Lists(currentColliders, other)) onTriggerExit(*other);
    }
  }
}

void Collider2D::OnCreate() {
  _transform = &transform();
  ReComputeBound();
  SysCollider2D::Instance()->AddCollider(*this);
}

void Collider2D::OnDestroying() {
  // The service may have gone first (everything is being torn down); it
  // then let go of every collider already.
  if (SysCollider2D::IsValid()) SysCollider2D::Instance()->RemoveCollider(*this);
}

void Collider2D::OnEnabled() { ReleaseLists(); }

void Collider2D::OnDisabled() { ReleaseLists(); }

}  // namespace brio
