#pragma once
// The visible part of a canvas's plane at an object: the overlap of every
// live mask on it and above it, in the canvas's local space; nullopt when
// no mask with a RectTransform encloses it. Not for use outside engine/ui.
#include <optional>

#include <brio/engine/math/rect.h>

namespace brio::engine {

class Canvas;
class SceneObject;

namespace detail {

std::optional<Rect> MaskedRect(const SceneObject& object, const Canvas& canvas);

}  // namespace detail
}  // namespace brio::engine
