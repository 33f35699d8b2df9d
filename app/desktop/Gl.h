#pragma once
// The OpenGL 3.3 core entry points, straight from the system's GL library (glvnd exports every
// core function), so no loader is needed on the desktop platforms this front end targets.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
