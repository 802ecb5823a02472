// Drawing aids shared by the frame and the examples: coloured axes, bitmap glyph sets
// and text placed in the scene, the vector setter, and the subdivided parametric surface.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <string>

// Three lines from the origin: x red, y green, z blue, unlit, with the given width.
// Leaves line stipple off and the current colour blue; restores line width and lighting.
void DrawAxes(float XLength, float YLength, float ZLength, float LineWidth);

// Fills the lists ListBase .. ListBase + 255 with the glyphs of Windows-1252 codes
// 0..255 of the face at an em height of GlyphHeight pixels. The lists must be reserved.
void BuildBitmapFont(GLuint ListBase, const char* FaceName, int GlyphHeight);

// Writes Windows-1252 `Text` in the current colour, starting at (X, Y, 0) of the current
// modelview; nothing when that point is outside the view volume. Blending and lighting
// are off while it draws and restored after.
void PrintText(GLuint ListBase, const std::string& Text, double X, double Y);

// Fills a vector of four singles.
void SetVector4(float Target[4], float V0, float V1, float V2, float V3);

// The parametric surface: a point function of (u, v) in [0, 1] x [0, 1] and its parameters.
typedef void (*SurfacePointProc)(const float* Params, int ParamCount, float u, float v, float& X,
                                 float& Y, float& Z);

// Samples the surface on a grid of USteps x VSteps (each limited to 200), derives a normal
// per grid point from its neighbours and draws one triangle strip per u step.
void DrawSurfaceMesh(uint32_t USteps, uint32_t VSteps, const float* Params, int ParamCount,
                     SurfacePointProc PointProc);
