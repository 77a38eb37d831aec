#include <brio/net/oc_bridge.h>

#include <brio/engine/reflect.h>

namespace brio {
namespace {

const auto reflectOCBridge = engine::Reflect<OCBridge>("OCBridge")
                                 .Base<engine::Behaviour>()
                                 .Method("Response", &OCBridge::Response)
                                 .Method("Notify", &OCBridge::Notify);

}  // namespace
}  // namespace brio
