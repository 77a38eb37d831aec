#pragma once
// Canvas: the root of a tree of UI elements that are drawn together, and the
// unit of sorting: canvases draw in ascending order of their sorting order,
// and at equal orders in hierarchy order; within a canvas, elements draw in
// hierarchy order (later on top). A nested canvas draws with its parent's
// order unless it has its own sorting (`overrideSorting`).
//
// A root canvas in a screen mode keeps its RectTransform over the whole
// screen: as an overlay, one world unit is one pixel with the lower-left
// corner of the screen at the origin; with a camera, the canvas faces the
// camera at `planeDistance`, scaled so that it fills the view. A world-space
// canvas is placed by its own transform.
#include <cstdint>
#include <vector>

#include <brio/engine/render/camera.h>
#include <brio/engine/component.h>
#include <brio/engine/weak.h>

namespace brio::engine {

enum class RenderMode : int32_t { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Behaviour {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  // The camera of a camera-mode or world-space canvas.
  Weak<Camera> worldCamera;
  float planeDistance = 100.0f;
  // Whether a nested canvas sorts by its own sortingOrder.
  bool overrideSorting = false;
  int32_t sortingOrder = 0;

  // The nearest enabled canvas above this one; null for a root canvas.
  Canvas* parentCanvas() const;
  bool isRootCanvas() const { return parentCanvas() == nullptr; }
  Canvas* rootCanvas();
  // The order this canvas draws with (its own, or inherited).
  int32_t renderOrder() const;
  // The camera through which screen points reach this canvas; null for an
  // overlay (screen points are world points).
  Camera* eventCamera();

  // Every live canvas (in no particular order).
  static const std::vector<Canvas*>& liveCanvases();

 protected:
  void OnCreate() override;
  void OnDestroying() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnLateUpdate() override;

 private:
  void FitScreen();
  uint64_t fittedScreen_ = 0;
  int32_t liveIndex_ = -1;  // place in liveCanvases()
};

}  // namespace brio::engine
