#include <brio/engine/ui/pointer_router.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include <brio/engine/detail/world.h>
#include <brio/engine/reflect.h>
#include <brio/engine/ui/canvas.h>
#include <brio/engine/ui/canvas_group.h>
#include <brio/engine/ui/canvas_hit_test.h>
#include <brio/engine/ui/detail/ui_parts.h>
#include <brio/engine/ui/graphic.h>
#include <brio/engine/ui/rect_mask.h>
#include <brio/engine/ui/rect_transform.h>

namespace brio::engine {
namespace {

const auto reflectCanvasHitTest = Reflect<CanvasHitTest>("CanvasHitTest").Base<Behaviour>();

struct PointerState {
  Vector2 position;
  Vector2 pressPosition;
  Weak<Camera> pressCamera;
  Weak<SceneObject> hovered;
  Weak<SceneObject> pressObject;  // the object whose receiver took the down
  Weak<SceneObject> clickObject;  // the object of the click receiver above the press target
  Weak<SceneObject> dragObject;   // the object of the drag receiver above the press target
  bool down = false;
  bool dragging = false;
};

struct CanvasEntry {
  Canvas* canvas;
  int32_t order;
};

struct RouterState {
  std::unordered_map<int32_t, PointerState> pointers;
  Weak<SceneObject> selected;
  float dragThreshold = 10.0f;
  std::vector<CanvasEntry> canvases;  // scratch of HitTest, kept for its capacity
};

RouterState& State() {
  static RouterState state;
  return state;
}

// The first live behaviour implementing R on `object` (attach order).
template <class R>
R* ReceiverOn(SceneObject& object) {
  for (std::size_t i = 0; i < object.componentCount(); ++i) {
    auto* behaviour = dynamic_cast<Behaviour*>(object.component(i));
    if (behaviour == nullptr || !behaviour->isLive()) continue;
    if (auto* receiver = dynamic_cast<R*>(behaviour)) return receiver;
  }
  return nullptr;
}

// The nearest object, from `object` up, with a live receiver R.
template <class R>
SceneObject* ObjectAbove(SceneObject* object) {
  for (SceneObject* at = object; at != nullptr; at = at->parent()) {
    if (ReceiverOn<R>(*at) != nullptr) return at;
  }
  return nullptr;
}

// Calls `call` on every live receiver R on `object`, each under a guard.
template <class R, class Call>
void Send(SceneObject* object, Call call) {
  if (object == nullptr) return;
  detail::ReleaseHold hold;
  Weak<SceneObject> link(object);
  for (std::size_t i = 0; link.alive() && i < object->componentCount(); ++i) {
    auto* behaviour = dynamic_cast<Behaviour*>(object->component(i));
    if (behaviour == nullptr || !behaviour->isLive()) continue;
    if (auto* receiver = dynamic_cast<R*>(behaviour)) detail::Guarded([&] { call(*receiver); });
  }
}

// The chain of objects from the root down to `object`.
std::vector<const SceneObject*> Lineage(const SceneObject* object) {
  std::vector<const SceneObject*> chain;
  for (; object != nullptr; object = object->parent()) chain.push_back(object);
  std::reverse(chain.begin(), chain.end());
  return chain;
}

std::size_t SiblingIndex(const SceneObject& object) {
  const SceneObject* parent = object.parent();
  for (std::size_t i = 0; parent != nullptr && i < parent->childCount(); ++i) {
    if (parent->child(i) == &object) return i;
  }
  return 0;
}

// Whether `a` comes after `b` in hierarchy order (a descendant after its
// ancestors, later siblings after earlier ones; separate roots by age).
bool ComesAfter(const SceneObject& a, const SceneObject& b) {
  std::vector<const SceneObject*> left = Lineage(&a);
  std::vector<const SceneObject*> right = Lineage(&b);
  if (left.front() != right.front()) return left.front()->instanceId() > right.front()->instanceId();
  std::size_t i = 0;
  while (i < left.size() && i < right.size() && left[i] == right[i]) ++i;
  if (i == right.size()) return i < left.size();  // a is below b
  if (i == left.size()) return false;             // b is below a
  return SiblingIndex(*left[i]) > SiblingIndex(*right[i]);
}

// A line of sight in some object's local space. An overlay's line counts
// both ways; a camera's only ahead of the camera.
struct LocalRay {
  Vector3 origin;
  Vector3 direction;
  bool aheadOnly;
};

// The ray seen from inside `child`, given it in the child's parent's space.
LocalRay IntoChild(const LocalRay& ray, const Transform& child) {
  Quaternion undo = Quaternion::Inverse(child.localRotation());
  Vector3 scale = child.localScale();
  auto local = [&](Vector3 v) {
    v = undo * v;
    return Vector3{v.x / scale.x, v.y / scale.y, v.z / scale.z};
  };
  return {local(ray.origin - child.localPosition()), local(ray.direction), ray.aheadOnly};
}

// Whether the ray meets the local plane z = 0 inside `rect`.
bool Meets(const LocalRay& ray, const Rect& rect) {
  if (std::abs(ray.direction.z) < 1e-9f) return false;
  float distance = -ray.origin.z / ray.direction.z;
  if (ray.aheadOnly && distance < 0.0f) return false;
  Vector3 at = ray.origin + ray.direction * distance;
  return rect.Contains({at.x, at.y});
}

// The topmost graphic hit under `object`, leaving out nested live canvases.
// The walk carries the ray, the parent's rectangle and whether canvas groups
// above still let graphics catch hits, so each object costs one step.
Graphic* TopGraphicUnder(SceneObject& object, const LocalRay& parentRay, const Rect& parentRect, bool blocks,
                         bool isCanvasRoot) {
  static const detail::UIParts kNone;
  const detail::UIParts* found = detail::PartsOf(object);
  const detail::UIParts& parts = found != nullptr ? *found : kNone;
  if (!isCanvasRoot && parts.canvas != nullptr && parts.canvas->isLive()) return nullptr;
  LocalRay ray = IntoChild(parentRay, object.transform());
  Rect own = parts.rect != nullptr ? parts.rect->SyncUnder(parentRect) : Rect{};
  bool inside = parts.rect != nullptr && Meets(ray, own);
  bool masked = parts.mask != nullptr && parts.mask->isLive() && parts.rect != nullptr;
  if (masked && !inside) return nullptr;  // clipped, with all below
  if (parts.group != nullptr && parts.group->isLive()) {
    blocks = parts.group->ignoreParentGroups ? parts.group->blocksRaycasts : blocks && parts.group->blocksRaycasts;
  }
  for (std::size_t i = object.childCount(); i-- > 0;) {
    SceneObject& child = *object.child(i);
    if (!child.activeInTree()) continue;
    if (Graphic* hit = TopGraphicUnder(child, ray, own, blocks, false)) return hit;
  }
  if (!inside || !blocks) return nullptr;
  for (std::size_t i = parts.graphics.size(); i-- > 0;) {
    Graphic* graphic = parts.graphics[i];
    if (graphic->raycastTarget && graphic->isLive()) return graphic;
  }
  return nullptr;
}

// The hit under a canvas: the ray goes from world space into the canvas's parent space first.
Graphic* TopGraphicOf(Canvas& canvas, Vector2 point, const Camera* camera) {
  Ray world = camera != nullptr ? camera->ScreenPointToRay(point) : Ray{{point.x, point.y, 0.0f}, Vector3::forward()};
  LocalRay ray{world.origin, world.direction, camera != nullptr};
  if (Transform* parent = canvas.transform().parent()) {
    Matrix4 toParent = parent->worldToLocal();
    ray.origin = toParent.ApplyToPoint(ray.origin);
    ray.direction = toParent.ApplyToVector(ray.direction);
  }
  RectTransform* above = canvas.sceneObject().Find<RectTransform>();
  RectTransform* parentRect = above != nullptr ? above->parentRect() : nullptr;
  Rect outer = parentRect != nullptr ? parentRect->rect() : Rect{};
  return TopGraphicUnder(canvas.sceneObject(), ray, outer, CanvasGroup::BlocksHitsAt(canvas.sceneObject()), true);
}

PointerEvent EventOf(int32_t pointerId, const PointerState& state, Vector2 delta) {
  PointerEvent event;
  event.pointerId = pointerId;
  event.position = state.position;
  event.delta = delta;
  event.pressPosition = state.pressPosition;
  event.pressCamera = state.pressCamera;
  event.hovered = state.hovered;
  event.dragging = state.dragging;
  return event;
}

SceneObject* HitObject(const PointerRouter::Hit& hit) { return hit ? &hit.graphic->sceneObject() : nullptr; }

}  // namespace

PointerRouter::Hit PointerRouter::HitTest(Vector2 screenPoint) {
  std::vector<CanvasEntry>& canvases = State().canvases;
  canvases.clear();
  for (Canvas* canvas : Canvas::liveCanvases()) {
    CanvasHitTest* tester = canvas->sceneObject().FindInParents<CanvasHitTest>();
    if (tester != nullptr && tester->isLive()) canvases.push_back({canvas, canvas->renderOrder()});
  }
  std::sort(canvases.begin(), canvases.end(), [](const CanvasEntry& a, const CanvasEntry& b) {
    if (a.order != b.order) return a.order > b.order;
    return a.canvas != b.canvas && ComesAfter(a.canvas->sceneObject(), b.canvas->sceneObject());
  });
  for (const CanvasEntry& entry : canvases) {
    Camera* camera = entry.canvas->eventCamera();
    if (Graphic* graphic = TopGraphicOf(*entry.canvas, screenPoint, camera)) {
      return {graphic, camera};
    }
  }
  return {};
}

bool PointerRouter::IsPointerOverUI(int32_t pointerId) {
  auto found = State().pointers.find(pointerId);
  return found != State().pointers.end() && found->second.hovered.alive();
}

SceneObject* PointerRouter::selected() { return State().selected.get(); }

void PointerRouter::set_selected(SceneObject* object) {
  RouterState& state = State();
  SceneObject* old = state.selected.get();
  if (old == object) return;
  state.selected = object;
  Send<SelectReceiver>(old, [](SelectReceiver& receiver) { receiver.OnDeselect(); });
  if (state.selected.get() == object) Send<SelectReceiver>(object, [](SelectReceiver& receiver) { receiver.OnSelect(); });
}

float PointerRouter::dragThreshold() { return State().dragThreshold; }
void PointerRouter::set_dragThreshold(float pixels) { State().dragThreshold = pixels; }

void PointerRouter::Down(int32_t pointerId, Vector2 position) {
  if (State().pointers[pointerId].down) Up(pointerId, position);  // a lost release
  PointerState& state = State().pointers[pointerId];
  Hit hit = HitTest(position);
  SceneObject* target = HitObject(hit);
  state = PointerState{};
  state.position = position;
  state.pressPosition = position;
  state.pressCamera = hit.camera;
  state.hovered = target;
  state.down = true;
  set_selected(ObjectAbove<SelectReceiver>(target));
  SceneObject* press = ObjectAbove<PointerDownReceiver>(target);
  // The state may move while receivers run (they can inject or reset): read it afresh.
  State().pointers[pointerId].pressObject = press;
  State().pointers[pointerId].clickObject = ObjectAbove<PointerClickReceiver>(target);
  State().pointers[pointerId].dragObject = ObjectAbove<DragReceiver>(target);
  PointerEvent event = EventOf(pointerId, State().pointers[pointerId], {});
  Send<PointerDownReceiver>(press, [&](PointerDownReceiver& receiver) { receiver.OnPointerDown(event); });
}

void PointerRouter::MoveTo(int32_t pointerId, Vector2 position) {
  PointerState& state = State().pointers[pointerId];
  Vector2 delta = position - state.position;
  state.position = position;
  state.hovered = HitObject(HitTest(position));
  if (!state.down) return;
  SceneObject* drag = state.dragObject.get();
  if (drag == nullptr) return;
  if (!state.dragging) {
    if (Vector2::Distance(position, state.pressPosition) < State().dragThreshold) return;
    state.dragging = true;
    SceneObject* press = state.pressObject.get();
    if (press != nullptr && press != drag) {
      state.pressObject.reset();
      state.clickObject.reset();
      PointerEvent release = EventOf(pointerId, state, delta);
      Send<PointerUpReceiver>(press, [&](PointerUpReceiver& receiver) { receiver.OnPointerUp(release); });
    }
    PointerEvent begin = EventOf(pointerId, State().pointers[pointerId], delta);
    Send<DragReceiver>(drag, [&](DragReceiver& receiver) { receiver.OnDragBegin(begin); });
  }
  PointerEvent event = EventOf(pointerId, State().pointers[pointerId], delta);
  Send<DragReceiver>(State().pointers[pointerId].dragObject.get(), [&](DragReceiver& receiver) { receiver.OnDrag(event); });
}

void PointerRouter::Up(int32_t pointerId, Vector2 position) {
  PointerState state = State().pointers[pointerId];
  if (!state.down) return;
  Vector2 delta = position - state.position;
  state.position = position;
  SceneObject* target = HitObject(HitTest(position));
  state.hovered = target;
  // The pointer is up before anyone hears it, so a receiver that presses again starts afresh.
  PointerState& kept = State().pointers[pointerId];
  kept = PointerState{};
  kept.position = position;
  kept.hovered = target;
  PointerEvent event = EventOf(pointerId, state, delta);
  Send<PointerUpReceiver>(state.pressObject.get(), [&](PointerUpReceiver& receiver) { receiver.OnPointerUp(event); });
  SceneObject* click = state.clickObject.get();
  if (click != nullptr && ObjectAbove<PointerClickReceiver>(target) == click) {
    Send<PointerClickReceiver>(click, [&](PointerClickReceiver& receiver) { receiver.OnPointerClick(event); });
  }
  if (state.dragging) {
    Send<DragReceiver>(state.dragObject.get(), [&](DragReceiver& receiver) { receiver.OnDragEnd(event); });
  }
}

void PointerRouter::Direction(MoveDirection direction) {
  Send<MoveReceiver>(selected(), [&](MoveReceiver& receiver) { receiver.OnMove(direction); });
}

void PointerRouter::Text(std::string_view text) {
  Send<TextInputReceiver>(selected(), [&](TextInputReceiver& receiver) { receiver.OnTextInput(text); });
}

void PointerRouter::EditKey(Key key) {
  Send<TextInputReceiver>(selected(), [&](TextInputReceiver& receiver) { receiver.OnKey(key); });
}

void PointerRouter::Reset() {
  RouterState& state = State();
  state.pointers.clear();
  state.selected.reset();
  state.dragThreshold = 10.0f;
}

}  // namespace brio::engine
