#pragma once
// CanvasHitTest: makes the canvases of its object's hierarchy reachable by
// the pointer. Canvases without a live CanvasHitTest on their object or
// above it are drawn but never hit; disabling the component (a closing
// window does) takes the whole hierarchy out of pointer input at once.
#include <brio/engine/component.h>

namespace brio::engine {

class CanvasHitTest : public Behaviour {};

}  // namespace brio::engine
