#pragma once
// AnimationClip: named keyframed motion of an object and its descendants.
// Each curve drives one local transform value (a position, Euler angle or
// scale component) of the object found at `path` below the animated object
// ("" for the object itself; "Arm/Hand" in the form of Transform::Find).
// Clips are data: animation players and animators hold them as settings.
//
//   clips: [{ name: "spin", length: 1, wrapMode: 1,
//             curves: [{ path: "Blade", property: 4, curve: [[0, 0, 360, 360], [1, 360, 360, 360]] }] }]
#include <cstdint>
#include <string>
#include <vector>

#include <brio/engine/curve.h>

namespace brio::engine {

class Transform;

enum class AnimatedProperty : int32_t {
  PositionX = 0, PositionY = 1, PositionZ = 2,
  EulerX = 3, EulerY = 4, EulerZ = 5,
  ScaleX = 6, ScaleY = 7, ScaleZ = 8,
};

// What a clip does after its length.
enum class WrapMode : int32_t {
  Once = 0,          // ends (a player stops it), holding the last pose
  Loop = 1,          // starts over
  PingPong = 2,      // runs back and forth
  ClampForever = 3,  // holds the last pose and keeps playing
};

struct AnimationCurveBinding {
  std::string path;
  AnimatedProperty property = AnimatedProperty::PositionX;
  Curve curve;
};

struct AnimationClip {
  std::string name;
  float length = 1.0f;
  WrapMode wrapMode = WrapMode::Once;
  std::vector<AnimationCurveBinding> curves;

  // Whether the clip runs on by itself past its length.
  bool endless() const { return wrapMode != WrapMode::Once; }
  // The time within the clip that playing `time` seconds reaches.
  float WrapTime(float time) const;
  // Poses the objects below `root` as at `time` seconds of play. Curves
  // whose path finds no object are skipped.
  void Sample(Transform& root, float time) const;
};

}  // namespace brio::engine
