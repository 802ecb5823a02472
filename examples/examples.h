// The example branches, reached by the dispatcher through the example table. Each
// draws with the glyph sets of the context it draws in.
#pragma once

#include <span>

struct TGlyphSets;
struct TTextLine;

void Example7_1(const TGlyphSets& Glyphs);   // unlit and lit cube
void Example7_2(const TGlyphSets& Glyphs);   // directional and positional light on spheres
void Example7_3(const TGlyphSets& Glyphs);   // light orbiting a box on an ellipse
void Example7_4(const TGlyphSets& Glyphs);   // point light circling a cone
void Example7_5(const TGlyphSets& Glyphs);   // flat and smooth shading
void Example7_6(const TGlyphSets& Glyphs);   // spotlight on a plane
void Example7_7(const TGlyphSets& Glyphs);   // material and light colours
void Example7_8(const TGlyphSets& Glyphs);   // glColorMaterial
void Example7_9(const TGlyphSets& Glyphs);   // named materials
void Example7_10(const TGlyphSets& Glyphs);  // only a notice: fog lives in another program

// The fixed lines under the pictures of the examples that write some.
extern const std::span<const TTextLine> Lines7_1, Lines7_2, Lines7_3, Lines7_5, Lines7_6, Lines7_7, Lines7_8, Lines7_9;

// Example 7.6's surface: a rectangle Params[0] wide and Params[1] high in the plane
// z = 0, centred on the origin; u runs along x, v along y.
void PlanePoint(const float* Params, int ParamCount, float u, float v, float& X, float& Y, float& Z);
