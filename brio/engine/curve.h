#pragma once
// Curve: a keyframed curve that maps a time to a value, the shape of an
// easing or of any value animated over time.
//
// Each key has a time, a value and the slopes with which the curve enters
// (inTangent) and leaves (outTangent) it. Between two keys the curve is the
// cubic Hermite segment through both values with the leaving slope of the
// first and the entering slope of the second; before the first key it holds
// the first value, after the last key the last value. One key makes a
// constant; a curve without keys evaluates to 0 everywhere.
//
//   Curve ease = Curve::Line();                       // (0, 0) to (1, 1)
//   Curve bump({{0, 0, 0, 4}, {0.5f, 1, 0, 0}, {1, 0, -4, 0}});
//   float v = ease.Evaluate(0.25f);                   // 0.25
//
// As a field of a template, scene or data asset a curve is a list of its
// keys, each [time, value, inTangent, outTangent]:
//   curve: [[0, 0, 1, 1], [1, 1, 1, 1]]
#include <cstddef>
#include <string>
#include <vector>

#include <brio/engine/math_codec.h>
#include <brio/engine/value_codec.h>

namespace brio::engine {

struct CurveKey {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;   // slope arriving at the key
  float outTangent = 0.0f;  // slope leaving the key
  bool operator==(const CurveKey&) const = default;
};

class Curve {
 public:
  // No keys.
  Curve() = default;
  // The keys in any order; they are kept sorted by time. brio::Error when a
  // number is not finite or two keys share a time (see Check).
  explicit Curve(std::vector<CurveKey> keys);

  // The straight line from (0, 0) to (1, 1): the identity easing.
  static Curve Line() { return Linear(0.0f, 0.0f, 1.0f, 1.0f); }
  // The straight line between two points (timeEnd after timeStart).
  static Curve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);

  // Why these keys make no curve, or "" when they do.
  static std::string Check(const std::vector<CurveKey>& keys);

  float Evaluate(float time) const;

  const std::vector<CurveKey>& keys() const { return keys_; }
  bool empty() const { return keys_.empty(); }
  // The time of the last key (0 without keys): how long the curve runs.
  float length() const { return keys_.empty() ? 0.0f : keys_.back().time; }

  bool operator==(const Curve&) const = default;

 private:
  std::vector<CurveKey> keys_;  // ascending time, no two at one time
};

template <>
struct Codec<Curve> {
  static DataNode Write(Curve& curve, WriteContext&) {
    DataNode::List keys;
    keys.reserve(curve.keys().size());
    for (const CurveKey& key : curve.keys()) {
      keys.push_back(detail::WriteFloats<4>({key.time, key.value, key.inTangent, key.outTangent}));
    }
    return DataNode::MakeList(std::move(keys));
  }
  // A bad key leaves the field as it was.
  static void Read(const DataNode& node, Curve& curve, ReadContext& context) {
    if (node.kind() != DataNode::Kind::List) context.Expected(node, "a list of curve keys");
    std::vector<CurveKey> keys;
    keys.reserve(node.AsList().size());
    for (const DataNode& item : node.AsList()) {
      context.Enter("[" + std::to_string(keys.size()) + "]");
      auto f = detail::ReadFloats<4>(item, context);
      keys.push_back({f[0], f[1], f[2], f[3]});
      context.Leave();
    }
    if (std::string problem = Curve::Check(keys); !problem.empty()) context.Fail(node, problem);
    curve = Curve(std::move(keys));
  }
};

}  // namespace brio::engine
