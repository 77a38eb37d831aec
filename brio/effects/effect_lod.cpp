/*
 * Makes EffectLOD and its `level` field known to reflection during static initialization.
 */
#include <brio/effects/effect_lod.h>

#include <brio/engine/reflect.h>

namespace brio {
namespace {

const auto reflectEffectLOD = engine::Reflect<EffectLOD>("EffectLOD").Base<engine::Behaviour>().Field("level", &EffectLOD::level);

}  // namespace
}  // namespace brio
