// The engine's own classes in the member tables, so that component types
// can name them as their base and messages can name them.
#include <brio/engine/component.h>
#include <brio/engine/reflect.h>
#include <brio/engine/scene_object.h>

namespace brio::engine {

namespace {

const auto reflectObject = Reflect<Object>("Object");
const auto reflectSceneObject = Reflect<SceneObject>("SceneObject").Base<Object>();
const auto reflectComponent = Reflect<Component>("Component").Base<Object>();
const auto reflectBehaviour = Reflect<Behaviour>("Behaviour").Base<Component>();

}  // namespace

}  // namespace brio::engine
