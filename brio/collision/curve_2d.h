#pragma once
// Curve2D: holds a curve for other code to read (a path's profile, a speed
// over time); it has no behaviour of its own. Templates set `curve`.
#include <brio/engine/component.h>
#include <brio/engine/curve.h>

namespace brio {

class Curve2D : public engine::Behaviour {
 public:
  engine::Curve curve;
};

}  // namespace brio
