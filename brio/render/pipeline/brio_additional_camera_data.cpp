/*
 * Registers the camera data type, its Behaviour base and its layer mask with the engine's
 * reflection, through a constant set up during static initialisation.
 */
#include <brio/render/pipeline/brio_additional_camera_data.h>

#include <brio/engine/reflect.h>

namespace brio::rendering::rp {
namespace {
const auto reflectAdditionalCameraData = engine::Reflect<BrioAdditionalCameraData>("BrioAdditionalCameraData")
                                             .Base<engine::Behaviour>()
                                             .Field("renderingLayerMask", &BrioAdditionalCameraData::renderingLayerMask);
}
}  // namespace brio::rendering::rp
