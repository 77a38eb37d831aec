/*
 * Records an object's path as timestamped points, oldest first, and derives width and colour from
 * each point's age. OnLateUpdate advances clock_, trims expired points from the front and may
 * append the current position; the indexed accessors check their index against that list.
 */
#include <brio/engine/effects/trail_renderer.h>

#include <algorithm>
#include <string>

#include <brio/engine/error.h>
#include <brio/engine/reflect.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/time.h>

namespace brio::engine {
namespace {

const auto reflectTrailRenderer = Reflect<TrailRenderer>("TrailRenderer")
                                      .Base<EffectRenderer>()
                                      .Field("time", &TrailRenderer::time)
                                      .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
                                      .Field("startWidth", &TrailRenderer::startWidth)
                                      .Field("endWidth", &TrailRenderer::endWidth)
                                      .Field("startColor", &TrailRenderer::startColor)
                                      .Field("endColor", &TrailRenderer::endColor)
                                      .Field("emitting", &TrailRenderer::emitting);

void CheckIndex(int32_t index, size_t count) {
  if (index < 0 || static_cast<size_t>(index) >= count) {
    throw Error("trail point " + std::to_string(index) + " is outside 0.." + std::to_string(count) + "-1");
  }
}

}  // namespace

Vector3 TrailRenderer::GetPosition(int32_t index) const {
  CheckIndex(index, points_.size());
  return points_[static_cast<size_t>(index)].position;
}

void TrailRenderer::SetPosition(int32_t index, Vector3 position) {
  CheckIndex(index, points_.size());
  points_[static_cast<size_t>(index)].position = position;
}

float TrailRenderer::AgeOf(int32_t index) const {
  CheckIndex(index, points_.size());
  // With time 2, a point born at 3 has age 0.25 when the clock reads 3.5. The clamp covers a time
  // shortened since the last update, and a time of zero or less avoids the division.
  return time > 0.0f ? std::clamp((clock_ - points_[static_cast<size_t>(index)].born) / time, 0.0f, 1.0f) : 1.0f;
}

float TrailRenderer::WidthOf(int32_t index) const {
  return startWidth + (endWidth - startWidth) * AgeOf(index);
}

Color TrailRenderer::ColorOf(int32_t index) const { return Color::Lerp(startColor, endColor, AgeOf(index)); }

void TrailRenderer::OnLateUpdate() {
  clock_ += Time::deltaTime();
  // Points are appended as the clock rises, so the first one young enough ends the expired run.
  // This runs even when not emitting, so the trail still shrinks away.
  auto expired = std::find_if(points_.begin(), points_.end(), [this](const Point& point) { return clock_ - point.born < time; });
  points_.erase(points_.begin(), expired);
  if (!emitting) return;
  Vector3 head = transform().position();
  // The empty test must come first, since back() needs a point.
  if (points_.empty() || Vector3::Distance(points_.back().position, head) >= minVertexDistance) {
    points_.push_back({head, clock_});
  }
}

}  // namespace brio::engine
