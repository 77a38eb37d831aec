/*
 * Evaluates a smooth curve through timed keys by cubic Hermite interpolation. The constructor
 * accepts only finite keys with distinct times and stores them sorted. Evaluate depends on both:
 * the order lets it search by halves, and distinct times keep the segment length above zero.
 */
#include <brio/engine/curve.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include <brio/engine/error.h>

namespace brio::engine {
namespace {

bool ByTime(const CurveKey& a, const CurveKey& b) { return a.time < b.time; }

}  // namespace

Curve::Curve(std::vector<CurveKey> keys) {
  // Checked before sorting, since a NaN time would break the ordering std::sort needs, and so that
  // a key number in the message fits the caller's order.
  if (std::string problem = Check(keys); !problem.empty()) throw Error("curve: " + problem);
  std::sort(keys.begin(), keys.end(), ByTime);
  keys_ = std::move(keys);
}

Curve Curve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  // Equal times make the slope infinite or NaN, which Check then refuses.
  const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
  return Curve({{timeStart, valueStart, slope, slope}, {timeEnd, valueEnd, slope, slope}});
}

std::string Curve::Check(const std::vector<CurveKey>& keys) {
  for (size_t i = 0; i < keys.size(); ++i) {
    const CurveKey& key = keys[i];
    if (!std::isfinite(key.time) || !std::isfinite(key.value) || !std::isfinite(key.inTangent) ||
        !std::isfinite(key.outTangent)) {
      return "key " + std::to_string(i) + " has a number that is not finite";
    }
  }
  // Sorting a copy brings equal times side by side, so comparing neighbours finds them.
  std::vector<CurveKey> sorted = keys;
  std::sort(sorted.begin(), sorted.end(), ByTime);
  const auto twin = std::adjacent_find(sorted.begin(), sorted.end(),
                                       [](const CurveKey& a, const CurveKey& b) { return a.time == b.time; });
  if (twin != sorted.end()) return fmt::format("two keys at time {}", twin->time);
  return "";
}

float Curve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  // Written so that a NaN time reads as before the first key.
  if (!(time > keys_.front().time)) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // The first key after `time`; the segment starts one before it.
  const auto after = std::upper_bound(keys_.begin(), keys_.end(), time,
                                      [](float t, const CurveKey& key) { return t < key.time; });
  // Time is strictly between the first and last key here, so both neighbours exist. On an inner
  // key `after` is the next one, s is 0 and the key's own value comes out.
  const CurveKey& a = *(after - 1);
  const CurveKey& b = *after;
  const float span = b.time - a.time;
  const float s = (time - a.time) / span;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per unit of time, so they are scaled by the span to match s. For Linear(0,
  // 1, 2, 5) the slope is 2; at time 1 the weights are 0.5, 0.125, 0.5 and -0.125, giving 0.5 +
  // 0.5 + 2.5 - 0.5 = 3.
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace brio::engine
