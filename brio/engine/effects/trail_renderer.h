#pragma once
// TrailRenderer: a ribbon behind a moving object. Each late update it
// drops points older than `time` seconds (game time) and, while emitting,
// adds the object's world position once it has moved minVertexDistance from
// the newest point. A renderer draws the points in order, oldest first, with
// width and colour going from the end values at the oldest point to the
// start values at the newest.
#include <cstdint>
#include <vector>

#include <brio/engine/effects/effect_renderer.h>
#include <brio/engine/math/color.h>
#include <brio/engine/math/vector3.h>

namespace brio::engine {

class TrailRenderer : public EffectRenderer {
 public:
  float time = 1.0f;
  float minVertexDistance = 0.1f;
  float startWidth = 1.0f;
  float endWidth = 0.0f;
  Color startColor = Color::white();
  Color endColor = Color::clear();
  bool emitting = true;

  int32_t positionCount() const { return static_cast<int32_t>(points_.size()); }
  // Point `index` (0 oldest) in world space; brio::Error outside 0..count-1.
  Vector3 GetPosition(int32_t index) const;
  void SetPosition(int32_t index, Vector3 position);
  // 0 at the newest point, 1 at the oldest (a point about to expire).
  float AgeOf(int32_t index) const;
  float WidthOf(int32_t index) const;
  Color ColorOf(int32_t index) const;
  void Clear() { points_.clear(); }

 protected:
  void OnLateUpdate() override;

 private:
  struct Point {
    Vector3 position;
    float born;  // on the trail's clock
  };
  std::vector<Point> points_;
  float clock_ = 0.0f;
};

}  // namespace brio::engine
