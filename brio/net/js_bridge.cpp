#include <brio/net/js_bridge.h>

#include <brio/engine/reflect.h>

namespace brio {
namespace {

const auto reflectJSBridge = engine::Reflect<JSBridge>("JSBridge")
                                 .Base<engine::Behaviour>()
                                 .Method("Response", &JSBridge::Response)
                                 .Method("Notify", &JSBridge::Notify);

}  // namespace
}  // namespace brio
