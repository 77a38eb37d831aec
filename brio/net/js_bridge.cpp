#include <brio/net/js_bridge.h>

namespace brio {
namespace {

const auto reflectJSBridge = JSBridge::DescribeBridge("JSBridge");

}  // namespace
}  // namespace brio
