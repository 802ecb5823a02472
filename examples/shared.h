// What the examples share: the viewer state they read, the glyph sets, the colours,
// the light position vector, the material vectors of examples 7.7 and 7.9, and the
// steps several examples take alike.
#pragma once

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdint>
#include <span>
#include <string>

#include "core/frame.h"
#include "core/number_text.h"
#include "core/vectors.h"
#include "core/viewer_state.h"
#include "examples/example_table.h"
#include "gltools/gltools.h"
#include "platform/number_format.h"
#include "platform/text1252.h"

// Last: from here on, the calls that set lighting and transforms or draw bodies go
// through the recording layer.
#include "examples/recorded_gl.h"

// pi in extended precision.
constexpr long double kPi = 3.141592653589793238462643383279502884L;

// Front material of examples 7.7 and 7.9: one set that both write and read, zero at start.
extern GLfloat MaterialAmbient[4];
extern GLfloat MaterialDiffuse[4];
extern GLfloat MaterialSpecular[4];

// Writes the lines, in order, with one glyph set.
void PrintLines(GLuint ListBase, std::span<const TTextLine> Lines);

// One entry of a table of colour choices (a material or a light colour).
struct TColourChoice {
  GLfloat Ambient[3], Diffuse[3], Specular[3];
  GLfloat Shininess;  // materials only
};

// Copies entry `Choice` of the table into the three vectors (alpha 1) and returns it; a
// choice outside the table leaves the vectors as they are and returns nullptr.
const TColourChoice* ChooseColours(std::span<const TColourChoice> Table, int32_t Choice, GLfloat Ambient[4],
                                   GLfloat Diffuse[4], GLfloat Specular[4]);

// The front material from MaterialAmbient, MaterialDiffuse, MaterialSpecular and Shininess.
void ApplyFrontMaterial(GLfloat Shininess);

// A light's ambient, diffuse and specular colours, in that order.
void SetLightColours(GLenum Light, const GLfloat Ambient[4], const GLfloat Diffuse[4], const GLfloat Specular[4]);

// Places positional light 1 at LightVector and marks it with a small grey sphere around
// it, which therefore shows the ambient share only; the front material is dark green
// again afterwards.
void DrawLightMarker();

// glRotatef by the viewer's RotationAngle about its RotationAxis.
void RotateByViewer();

// freeglut's sphere builds 16-bit indices: more than 256 slices or stacks wrap them and
// draw garbage, and counts in the millions exhaust memory. Counts that come from the
// user are therefore kept to 2..256: below 2 no sphere is drawn, above 256 it gets 256.
void DrawSphereWithUserCount(double radius, int32_t slicesAndStacks);

// a + b and a * b + c in 32 bits, wrapping modulo 2^32 as 32-bit integer arithmetic
// does, without C++'s undefined behaviour on signed overflow.
int32_t WrapAdd(int32_t a, int32_t b);
int32_t WrapMulAdd(int32_t a, int32_t b, int32_t c);
