/*
 * Computes a UI rectangle from its parent's and keeps the Transform's local x and y in step with
 * the anchored position. Nothing is pushed down to children: a change in a parent takes effect
 * when the child is next read or synced. The cached anchored position, the last written local
 * position and the placed flag are mutable so that const reads can do this. Setters that affect
 * placement sync under the old values, change one, then apply. World-space readings first sync the
 * whole chain of rectangles above.
 */
#include <brio/engine/ui/rect_transform.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <brio/engine/reflect.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/ui/detail/ui_parts.h>

namespace brio::engine {

// A struct of its own because the header befriends it, which lets Register take pointers to the
// private fields.
struct RectTransformFields {
  static void Register() {
    Reflect<RectTransform>("RectTransform")
                                    .Base<Component>()
                                    .Field("anchorMin", &RectTransform::anchorMin_)
                                    .Field("anchorMax", &RectTransform::anchorMax_)
                                    .Field("pivot", &RectTransform::pivot_)
                                    .Field("sizeDelta", &RectTransform::sizeDelta_)
                                    .Field("anchoredPosition", &RectTransform::anchoredPositionSetting_);
  }
};

namespace {

// The comma expression runs the registration during static initialisation and then yields true.
const bool registered = (RectTransformFields::Register(), true);
constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();

Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
Vector2 Lerp(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
Vector2 XY(Vector3 v) { return {v.x, v.y}; }
// NaN compares unequal even to itself, so the unset marker has to be tested with isnan; one NaN
// component makes the pair unset.
bool IsSet(Vector2 v) { return !std::isnan(v.x) && !std::isnan(v.y); }

}  // namespace

RectTransform::RectTransform() : anchoredPositionSetting_{kUnset, kUnset} {}

void RectTransform::OnCreate() { detail::AddPart(*this); }
void RectTransform::OnDestroying() { detail::RemovePart(*this); }

RectTransform* RectTransform::parentRect() const {
  SceneObject* parent = sceneObject().parent();
  return parent != nullptr ? parent->Find<RectTransform>() : nullptr;
}

Rect RectTransform::ParentRectLocal() const {
  RectTransform* parent = parentRect();
  return parent != nullptr ? parent->rect() : Rect{};
}

// Per axis, a parent 200 wide with anchors 0.25 and 0.75 and a sizeDelta of 20 gives 200 * 0.5 +
// 20 = 120.
Vector2 RectTransform::SizeIn(const Rect& parent) const {
  return Mul(parent.size(), anchorMax_ - anchorMin_) + sizeDelta_;
}

Vector2 RectTransform::AnchorReferenceIn(const Rect& parent) const {
  return parent.min() + Mul(parent.size(), Lerp(anchorMin_, anchorMax_, pivot_));
}

void RectTransform::ApplyIn(const Rect& parent) const {
  Vector2 at = AnchorReferenceIn(parent) + anchoredPosition_;
  Vector3 local = transform().localPosition();
  if (local.x != at.x || local.y != at.y) transform().set_localPosition({at.x, at.y, local.z});
  // Remembered so that SyncIn can tell a direct write to the Transform from a position this
  // component wrote.
  applied_ = at;
}

// The first sync adopts the local position as the anchored one. Later, a local position that
// differs from applied_ was written directly: with the reference at 50 and a local x of 80, the
// anchored x becomes 30. If instead only the reference moves to 70, the anchored 30 stays and the
// local x becomes 100.
void RectTransform::SyncIn(const Rect& parent) const {
  Vector2 local = XY(transform().localPosition());
  if (!placed_) {
    anchoredPosition_ = local;
    placed_ = true;
  } else if (local != applied_) {
    anchoredPosition_ = local - AnchorReferenceIn(parent);  // moved through the Transform: it sits where it was put
  }
  ApplyIn(parent);
}

Rect RectTransform::SyncUnder(const Rect& parent) const {
  SyncIn(parent);
  Vector2 size = SizeIn(parent);
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// Going upwards from the child is fine: each Sync needs only the parent's rect(), which depends on
// sizes and pivots, not on positions. The walk ends at the first parent without a RectTransform.
void RectTransform::SyncChain() const {
  for (const RectTransform* rect = this; rect != nullptr; rect = rect->parentRect()) rect->Sync();
}

void RectTransform::set_anchorMin(Vector2 value) {
  // Must come before the change: a pending direct write to the Transform has to be measured
  // against the old anchors. The other placement setters sync first for the same reason.
  Sync();
  anchorMin_ = value;
  Apply();
}
void RectTransform::set_anchorMax(Vector2 value) {
  Sync();
  anchorMax_ = value;
  Apply();
}
void RectTransform::set_pivot(Vector2 value) {
  Sync();
  pivot_ = value;
  Apply();
}
// Needs no Sync or Apply, since a rectangle's own size does not enter its anchor reference;
// children pick up the new size at their next sync.
void RectTransform::set_sizeDelta(Vector2 value) { sizeDelta_ = value; }

Rect RectTransform::rect() const {
  Vector2 size = SizeIn(ParentRectLocal());
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::anchoredPosition() const {
  Sync();
  return anchoredPosition_;
}

void RectTransform::set_anchoredPosition(Vector2 value) {
  Sync();
  anchoredPosition_ = value;
  Apply();
}

Vector3 RectTransform::anchoredPosition3D() const {
  Vector2 position = anchoredPosition();
  return {position.x, position.y, transform().localPosition().z};
}

void RectTransform::set_anchoredPosition3D(Vector3 value) {
  Vector3 local = transform().localPosition();
  // x and y are written back as they are, so only z changes here and the next Sync sees no new
  // move.
  transform().set_localPosition({local.x, local.y, value.z});
  set_anchoredPosition({value.x, value.y});
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - Mul(sizeDelta_, pivot_); }
Vector2 RectTransform::offsetMax() const { return anchoredPosition() + Mul(sizeDelta_, Vector2::one() - pivot_); }

// Moves the lower-left corner and leaves the upper-right one in place. With size delta 100, pivot
// 0.5 and anchored 0, the offsets are -50 and 50; setting -30 shifts by 20, so the size delta
// becomes 80 and the anchored position 10, giving -30 and 50.
void RectTransform::set_offsetMin(Vector2 value) {
  Vector2 shift = value - offsetMin();
  sizeDelta_ = sizeDelta_ - shift;
  set_anchoredPosition(anchoredPosition_ + Mul(shift, Vector2::one() - pivot_));
}

void RectTransform::set_offsetMax(Vector2 value) {
  Vector2 shift = value - offsetMax();
  sizeDelta_ = sizeDelta_ + shift;
  set_anchoredPosition(anchoredPosition_ + Mul(shift, pivot_));
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  SyncChain();
  Rect local = rect();
  Matrix4 toWorld = transform().localToWorld();
  return {toWorld.ApplyToPoint({local.x, local.y, 0.0f}), toWorld.ApplyToPoint({local.x, local.max().y, 0.0f}),
          toWorld.ApplyToPoint({local.max().x, local.max().y, 0.0f}), toWorld.ApplyToPoint({local.max().x, local.y, 0.0f})};
}

Rect RectTransform::BoundsIn(const Transform& space) const {
  constexpr float kFar = std::numeric_limits<float>::max();
  Vector2 low{kFar, kFar};
  Vector2 high{-kFar, -kFar};
  Matrix4 toSpace = space.worldToLocal();
  // All four corners are compared because under rotation any of them can be the lowest or highest
  // on an axis.
  for (Vector3 corner : GetWorldCorners()) {
    Vector3 local = toSpace.ApplyToPoint(corner);
    low = {std::min(low.x, local.x), std::min(low.y, local.y)};
    high = {std::max(high.x, local.x), std::max(high.y, local.y)};
  }
  return Rect::MinMax(low, high);
}

bool RectTransform::ScreenPointToWorldPoint(Vector2 screenPoint, const Camera* camera, Vector3& world) const {
  SyncChain();
  Ray ray = camera != nullptr ? camera->ScreenPointToRay(screenPoint)
                              : Ray{{screenPoint.x, screenPoint.y, 0.0f}, Vector3::forward()};
  Vector3 normal = transform().rotation() * Vector3::forward();
  float facing = Vector3::Dot(ray.direction, normal);
  // A line almost parallel to the plane would make the division below blow up; `world` is left
  // untouched on failure.
  if (std::abs(facing) < 1e-6f) return false;
  float distance = Vector3::Dot(transform().position() - ray.origin, normal) / facing;
  // An overlay has no eye: the whole line of sight counts.
  if (camera != nullptr && distance < 0.0f) return false;
  world = ray.GetPoint(distance);
  return true;
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screenPoint, const Camera* camera, Vector2& local) const {
  Vector3 world;
  if (!ScreenPointToWorldPoint(screenPoint, camera, world)) return false;
  local = XY(transform().PointToLocal(world));
  return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint, const Camera* camera) const {
  Vector2 local;
  return ScreenPointToLocalPoint(screenPoint, camera, local) && rect().Contains(local);
}

// Read through the getter, which syncs first, so a direct move of the Transform is saved too.
void RectTransform::OnBeforeSerialize() { anchoredPositionSetting_ = anchoredPosition(); }

void RectTransform::OnAfterDeserialize() {
  // Without a given value placed_ is left alone, so a new rectangle still adopts its local
  // position at the first sync.
  if (!IsSet(anchoredPositionSetting_)) return;
  anchoredPosition_ = anchoredPositionSetting_;
  anchoredPositionSetting_ = {kUnset, kUnset};
  // Keeps the next Sync from replacing the loaded value with the local position.
  placed_ = true;
  Apply();
}

}  // namespace brio::engine
