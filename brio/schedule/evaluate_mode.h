#pragma once
// How an interpolating tick reads its easing curve.
#include <cstdint>

namespace brio {

enum class EvaluateMode : int32_t {
  // The whole curve spans the interpolation's duration.
  Stretch = 1,
  // The curve runs on its own time scale and repeats every curve length.
  Wrap = 2,
};

}  // namespace brio
