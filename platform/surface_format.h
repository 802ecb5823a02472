// The surface format of every OpenGL context of the viewer: a compatibility profile
// (the fixed-function pipeline), RGBA 8 bits, double buffer, 24-bit depth, no stencil,
// no multisampling.
#pragma once

#include <QSurfaceFormat>

QSurfaceFormat ViewerSurfaceFormat();
