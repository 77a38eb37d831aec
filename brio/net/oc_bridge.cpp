#include <brio/net/oc_bridge.h>

namespace brio {
namespace {

const auto reflectOCBridge = OCBridge::DescribeBridge("OCBridge");

}  // namespace
}  // namespace brio
