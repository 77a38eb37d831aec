#pragma once
// The OpenGL 4.5 core entry points, as the system's libOpenGL exports them.
// Only the engine's render sources include this header.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
