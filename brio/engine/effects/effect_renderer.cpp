// The effect renderers in the member tables, for templates.
#include <brio/engine/effects/effect_renderer.h>

#include <brio/engine/reflect.h>

namespace brio::engine {
namespace {

const auto reflectEffectRenderer = Reflect<EffectRenderer>("EffectRenderer")
                                       .Base<Behaviour>()
                                       .Field("texture", &EffectRenderer::texture)
                                       .Field("sortingOrder", &EffectRenderer::sortingOrder);
const auto reflectParticleRenderer = Reflect<ParticleRenderer>("ParticleRenderer").Base<EffectRenderer>();

}  // namespace
}  // namespace brio::engine
