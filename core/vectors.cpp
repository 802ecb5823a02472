/*
 * Defines the fixed RGBA colours, all opaque, and the one writable light vector, which starts as
 * all zeros.
 */
#include "core/vectors.h"

const GLfloat ColorRed[4] = {1, 0, 0, 1};
const GLfloat ColorDarkRed[4] = {0.5f, 0, 0, 1};
const GLfloat ColorDarkGreen[4] = {0, 0.5f, 0, 1};
const GLfloat ColorPurple[4] = {0.5f, 0, 0.5f, 1};
const GLfloat ColorWhite[4] = {1, 1, 1, 1};
const GLfloat ColorGrey[4] = {0.5f, 0.5f, 0.5f, 1};
const GLfloat ColorBlack[4] = {0, 0, 0, 1};

GLfloat LightVector[4] = {0, 0, 0, 0};
