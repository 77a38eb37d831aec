#pragma once
// OCBridge: the bridge for builds hosted by an iOS application. It keeps the
// protocol's bookkeeping (see NativeBridge): calls take handles and register
// their callbacks, answers and notifications arrive by the scene-object name
// "OCBridge". No host of that kind exists in these builds, so calls are
// passed on to nobody.
#include <brio/net/native_bridge.h>

namespace brio {

class OCBridge : public NativeBridge<OCBridge> {};

}  // namespace brio
