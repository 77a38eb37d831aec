/*
 * Keeps a control's tint in step with its state and moves the selection between controls by
 * direction. Pointer events and set_interactable change the state and then call RefreshVisual,
 * which sets the tint at once or starts a fade that OnUpdate carries on. Enabled controls sit in
 * one shared list, which OnMove searches for a neighbour. OnEnabled must come before OnDisabled,
 * because removal relies on the list index stored on entry.
 */
#include <brio/engine/ui/selectable.h>

#include <algorithm>
#include <limits>

#include <brio/engine/reflect.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/time.h>
#include <brio/engine/ui/canvas_group.h>
#include <brio/engine/ui/pointer_router.h>
#include <brio/engine/ui/rect_transform.h>

namespace brio::engine {

struct SelectableFields {
  static void Register() {
    Reflect<Selectable>("Selectable")
                                    .Base<Behaviour>()
                                    .Field("interactable", &Selectable::interactable_)
                                    .Field("targetGraphic", &Selectable::targetGraphic)
                                    .Field("normalColor", &Selectable::normalColor)
                                    .Field("pressedColor", &Selectable::pressedColor)
                                    .Field("disabledColor", &Selectable::disabledColor)
                                    .Field("fadeDuration", &Selectable::fadeDuration);
  }
};

namespace {

// The comma expression runs the registration during static initialization; the value itself is
// just true.
const bool registered = (SelectableFields::Register(), true);

std::vector<Selectable*>& Live() {
  // A function-local static is built on first use, so the list exists even if it is needed while
  // other statics are initialized.
  static std::vector<Selectable*> live;
  return live;
}

Vector2 Direction(MoveDirection direction) {
  switch (direction) {
    case MoveDirection::Left: return {-1.0f, 0.0f};
    case MoveDirection::Up: return {0.0f, 1.0f};
    case MoveDirection::Right: return {1.0f, 0.0f};
    case MoveDirection::Down: return {0.0f, -1.0f};
  }
  return {};
}

// The centre of a selectable's rectangle on the screen's plane.
Vector2 CentreOf(const Selectable& selectable) {
  Vector3 world = selectable.transform().position();
  if (const RectTransform* rect = selectable.sceneObject().Find<RectTransform>()) {
    auto corners = rect->GetWorldCorners();
    // Corners 0 and 2 are diagonally opposite, so their mean is the centre wherever the pivot
    // lies.
    world = (corners[0] + corners[2]) * 0.5f;
  }
  return {world.x, world.y};
}

}  // namespace

const std::vector<Selectable*>& Selectable::liveSelectables() { return Live(); }

void Selectable::set_interactable(bool value) {
  if (interactable_ == value) return;
  interactable_ = value;
  // A control that can no longer be used must not keep the selection. interactable_ is already
  // updated here, as RefreshVisual reads it through visualState.
  if (!value && PointerRouter::selected() == &sceneObject()) PointerRouter::set_selected(nullptr);
  RefreshVisual(false);
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::InteractableAt(sceneObject()); }

VisualState Selectable::visualState() const {
  if (!IsInteractable()) return VisualState::Disabled;
  return pressed_ ? VisualState::Pressed : VisualState::Normal;
}

void Selectable::OnPointerDown(const PointerEvent&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  RefreshVisual(false);
}

void Selectable::OnPointerUp(const PointerEvent&) {
  // Unlike OnPointerDown, this does not ask IsInteractable: a press must end even if the control
  // was disabled while held.
  pressed_ = false;
  RefreshVisual(false);
}

void Selectable::OnMove(MoveDirection direction) {
  Vector2 way = Direction(direction);
  Vector2 from = CentreOf(*this);
  Selectable* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (Selectable* other : Live()) {
    if (other == this || !other->IsInteractable()) continue;
    Vector2 to = CentreOf(*other) - from;
    float along = Vector2::Dot(to, way);
    // Leaves out whatever lies behind or exactly beside this control.
    if (along <= 0.0f) continue;
    // Straight ahead beats off to the side: the sideways part counts double.
    float distance = along + 2.0f * std::abs(to.x * way.y - to.y * way.x);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = other;
    }
  }
  // With no candidate in that direction the selection stays where it is.
  if (best != nullptr) PointerRouter::set_selected(&best->sceneObject());
}

void Selectable::OnEnabled() {
  liveIndex_ = static_cast<int32_t>(Live().size());
  Live().push_back(this);
  RefreshVisual(true);
}

void Selectable::OnDisabled() {
  // The last one takes the leaver's place: O(1) with thousands of buttons.
  std::vector<Selectable*>& live = Live();
  live[static_cast<std::size_t>(liveIndex_)] = live.back();
  // The moved entry must learn its new index, or its own removal would hit the wrong slot. From A,
  // B, C, removing A gives C, B with C at 0. If the leaver is last, it is replaced by itself,
  // which is why liveIndex_ is reset only afterwards.
  live[static_cast<std::size_t>(liveIndex_)]->liveIndex_ = liveIndex_;
  live.pop_back();
  liveIndex_ = -1;
  pressed_ = false;
  fading_ = false;
  if (Graphic* graphic = targetGraphic.get()) graphic->set_tint(Color::white());
}

void Selectable::RefreshVisual(bool instant) {
  Graphic* graphic = targetGraphic.get();
  if (graphic == nullptr) return;
  Color target = normalColor;
  if (visualState() == VisualState::Pressed) target = pressedColor;
  if (visualState() == VisualState::Disabled) target = disabledColor;
  if (instant || fadeDuration <= 0.0f) {
    graphic->set_tint(target);
    fading_ = false;
    return;
  }
  // Starting from the tint shown now, not from the old state's colour, keeps a fade that
  // interrupts another from jumping.
  fadeFrom_ = graphic->tint();
  fadeTo_ = target;
  fadeElapsed_ = 0.0f;
  fading_ = true;
}

void Selectable::OnUpdate() {
  if (!fading_) return;
  Graphic* graphic = targetGraphic.get();
  if (graphic == nullptr) {
    fading_ = false;
    return;
  }
  fadeElapsed_ += Time::unscaledDeltaTime();
  // Capped at 1 so that a long frame lands exactly on fadeTo_. With a fadeDuration of 0.2, an
  // elapsed 0.05 gives 0.25.
  float t = std::min(fadeElapsed_ / fadeDuration, 1.0f);
  graphic->set_tint(Color::Lerp(fadeFrom_, fadeTo_, t));
  fading_ = t < 1.0f;
}

}  // namespace brio::engine
