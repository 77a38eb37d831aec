/*
 * Registers Curve2D with reflection, so that its curve can be set by name.
 */
#include <brio/collision/curve_2d.h>

#include <brio/engine/reflect.h>

namespace brio {
namespace {

const auto reflectCurve2D = engine::Reflect<Curve2D>("Curve2D").Base<engine::Behaviour>().Field("curve", &Curve2D::curve);

}  // namespace
}  // namespace brio
