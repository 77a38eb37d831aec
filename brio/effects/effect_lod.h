#pragma once
// EffectLOD: marks an optional part of an effect template. The part's
// object is active only while the effect service's level of detail is at
// least `level`.
#include <cstdint>

#include <brio/engine/component.h>

namespace brio {

class EffectLOD : public engine::Behaviour {
 public:
  int32_t level = 0;
};

}  // namespace brio
