#pragma once
// The engine's math types: vectors, rotations, colours and matrices.
#include "engine/math/color.h"
#include "engine/math/matrix4.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
