#pragma once
// BrioAdditionalCameraData: per-camera settings of the pipeline, on the
// camera's scene object. Objects whose rendering layers miss the mask are
// not drawn by the camera's geometry passes.
#include <cstdint>

#include <brio/engine/component.h>

namespace brio::rendering::rp {

class BrioAdditionalCameraData : public engine::Behaviour {
 public:
  int32_t renderingLayerMask = -1;  // bit i: rendering layer i; -1: all
};

}  // namespace brio::rendering::rp
