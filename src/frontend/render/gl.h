#pragma once
// The OpenGL 3.3 core API. The window's context provides the functions; the
// system GL library exports them, so no loader is needed.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
