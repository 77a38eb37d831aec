#pragma once
// The engine's math types: vectors, rotations, colours and matrices.
#include <brio/engine/math/color.h>
#include <brio/engine/math/matrix4.h>
#include <brio/engine/math/quaternion.h>
#include <brio/engine/math/vector2.h>
#include <brio/engine/math/vector3.h>
