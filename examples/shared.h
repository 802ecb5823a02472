// What the examples share: the viewer state they read, the glyph sets, the colours,
// the light position vector and the material vectors of examples 7.7 and 7.9.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/freeglut.h>

#include <cstdint>

#include "app/frame.h"
#include "app/viewer_state.h"
#include "gltools/gltools.h"
#include "platform/number_format.h"
#include "platform/text1252.h"

// pi in extended precision.
constexpr long double kPi = 3.141592653589793238462643383279502884L;

extern const GLfloat ColorRed[4];
extern const GLfloat ColorDarkRed[4];
extern const GLfloat ColorDarkGreen[4];
extern const GLfloat ColorPurple[4];
extern const GLfloat ColorWhite[4];
extern const GLfloat ColorGrey[4];
extern const GLfloat ColorBlack[4];

// Filled just before each glLightfv(..., GL_POSITION, ...); w = 0 directional, w = 1 positional.
extern GLfloat LightVector[4];

// Front material of examples 7.7 and 7.9: one set that both write and read, zero at start.
extern GLfloat MaterialAmbient[4];
extern GLfloat MaterialDiffuse[4];
extern GLfloat MaterialSpecular[4];

// glRotatef by the viewer's RotationAngle about its RotationAxis.
void RotateByViewer();

// freeglut's sphere builds 16-bit indices: more than 256 slices or stacks wrap them and
// draw garbage, and counts in the millions exhaust memory. Counts that come from the
// user are therefore kept to 2..256: below 2 no sphere is drawn, above 256 it gets 256.
void DrawSphereWithUserCount(double radius, int32_t slicesAndStacks);

// a + b and a * b + c in 32 bits, wrapping as the lesson's integer arithmetic does
// (without undefined behaviour in C++).
int32_t WrapAdd(int32_t a, int32_t b);
int32_t WrapMulAdd(int32_t a, int32_t b, int32_t c);
