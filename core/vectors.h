// The colour constants and the light position vector that the start-up and the
// examples share.
#pragma once

#include <GL/gl.h>

extern const GLfloat ColorRed[4];
extern const GLfloat ColorDarkRed[4];
extern const GLfloat ColorDarkGreen[4];
extern const GLfloat ColorPurple[4];
extern const GLfloat ColorWhite[4];
extern const GLfloat ColorGrey[4];
extern const GLfloat ColorBlack[4];

// Filled just before each glLightfv(..., GL_POSITION, ...); w = 0 directional, w = 1 positional.
extern GLfloat LightVector[4];
