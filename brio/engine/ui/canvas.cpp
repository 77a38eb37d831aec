/*
 * Works out how canvases nest, keeps the list of live ones and fits root canvases in a screen mode
 * to the screen. Nesting is looked up through the parent chain on each call, so re-parenting or
 * disabling a canvas takes effect without any notice. OnEnabled lists the canvas and fits it once;
 * OnLateUpdate then repeats the fit.
 */
#include <brio/engine/ui/canvas.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include <brio/engine/reflect.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/screen.h>
#include <brio/engine/ui/detail/ui_parts.h>
#include <brio/engine/ui/rect_transform.h>

namespace brio::engine {
namespace {

const auto reflectCanvas = Reflect<Canvas>("Canvas")
                               .Base<Behaviour>()
                               .Field("renderMode", &Canvas::renderMode)
                               .Field("worldCamera", &Canvas::worldCamera)
                               .Field("planeDistance", &Canvas::planeDistance)
                               .Field("overrideSorting", &Canvas::overrideSorting)
                               .Field("sortingOrder", &Canvas::sortingOrder);

std::vector<Canvas*>& Live() {
  static std::vector<Canvas*> live;
  return live;
}

}  // namespace

const std::vector<Canvas*>& Canvas::liveCanvases() { return Live(); }

Canvas* Canvas::parentCanvas() const {
  SceneObject* parent = sceneObject().parent();
  // Canvases that are not live are passed over, so one below a disabled canvas belongs to the next
  // live one above, or is a root itself.
  for (SceneObject* at = parent; at != nullptr; at = at->parent()) {
    if (Canvas* canvas = at->Find<Canvas>(); canvas != nullptr && canvas->isLive()) return canvas;
  }
  return nullptr;
}

Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  while (Canvas* up = root->parentCanvas()) root = up;
  return root;
}

int32_t Canvas::renderOrder() const {
  const Canvas* at = this;
  // With a root of order 5 and a child of order 9 that does not override, both draw with 5; once
  // the child overrides, it and its non-overriding descendants draw with 9.
  while (!at->overrideSorting) {
    const Canvas* up = at->parentCanvas();
    if (up == nullptr) break;
    at = up;
  }
  return at->sortingOrder;
}

Camera* Canvas::eventCamera() {
  Canvas* root = rootCanvas();
  return root->renderMode == RenderMode::ScreenSpaceOverlay ? nullptr : root->worldCamera.get();
}

void Canvas::OnCreate() { detail::AddPart(*this); }
void Canvas::OnDestroying() { detail::RemovePart(*this); }

void Canvas::OnEnabled() {
  liveIndex_ = static_cast<int32_t>(Live().size());
  Live().push_back(this);
  // A value different from the current version keeps FitScreen from returning early for an
  // overlay.
  fittedScreen_ = Screen::version() + 1;  // fit now, whatever the screen did before
  FitScreen();
}

void Canvas::OnDisabled() {
  std::vector<Canvas*>& live = Live();
  // The last entry fills the gap, so removal needs no search: taking A out of [A, B, C] gives [C,
  // B], with C's index now 0. The own index is cleared last because the steps before still read
  // it, and because this canvas may itself be the last entry.
  live[static_cast<std::size_t>(liveIndex_)] = live.back();
  live[static_cast<std::size_t>(liveIndex_)]->liveIndex_ = liveIndex_;
  live.pop_back();
  liveIndex_ = -1;
}

void Canvas::OnLateUpdate() { FitScreen(); }

void Canvas::FitScreen() {
  if (renderMode == RenderMode::WorldSpace || !isRootCanvas()) return;
  // A camera-mode canvas whose camera is gone is fitted like an overlay.
  Camera* camera = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.get() : nullptr;
  // An overlay moves only with the screen; a camera canvas follows its camera.
  if (camera == nullptr && fittedScreen_ == Screen::version()) return;
  fittedScreen_ = Screen::version();
  RectTransform* rect = sceneObject().Find<RectTransform>();
  if (rect == nullptr) return;
  float width = static_cast<float>(Screen::width());
  float height = static_cast<float>(Screen::height());
  rect->set_pivot({0.5f, 0.5f});
  rect->set_sizeDelta({width, height});
  Transform& pose = transform();
  if (camera == nullptr) {
    pose.set_rotation(Quaternion::identity());
    pose.set_position({width * 0.5f, height * 0.5f, 0.0f});
    pose.set_localScale(Vector3::one());
    return;
  }
  const Transform& eye = camera->transform();
  // Dividing by 360 halves the angle while turning degrees into radians. A field of view of 60 at
  // distance 100 gives 2 * 100 * tan(30 degrees), about 115.5 units; on a screen 1080 pixels high
  // the scale is then about 0.107.
  float viewHeight = camera->orthographic
                         ? 2.0f * camera->orthographicSize
                         : 2.0f * planeDistance * std::tan(camera->fieldOfView * std::numbers::pi_v<float> / 360.0f);
  float scale = viewHeight / height;
  pose.set_rotation(eye.rotation());
  pose.set_position(eye.position() + eye.forward() * planeDistance);
  pose.set_localScale({scale, scale, scale});
}

}  // namespace brio::engine
