#pragma once
// JSBridge: the bridge for builds hosted by a browser page. It keeps the
// protocol's bookkeeping (see NativeBridge): calls take handles and register
// their callbacks, answers and notifications arrive by the scene-object name
// "JSBridge". No host of that kind exists in these builds, so calls are
// passed on to nobody.
#include <brio/net/native_bridge.h>

namespace brio {

class JSBridge : public NativeBridge<JSBridge> {};

}  // namespace brio
