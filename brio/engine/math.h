#pragma once
// The engine's math types: vectors, rotations, colours, matrices, rays and rectangles.
#include <brio/engine/math/color.h>
#include <brio/engine/math/matrix4.h>
#include <brio/engine/math/quaternion.h>
#include <brio/engine/math/ray.h>
#include <brio/engine/math/rect.h>
#include <brio/engine/math/vector2.h>
#include <brio/engine/math/vector3.h>
