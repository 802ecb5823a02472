// Example 7.6: spotlight light 2 on a red 10 x 5 plane divided 200 x 200. Value1 tilts
// the beam along x, Value2 raises the light, Value3 moves it along y.
#include "examples/examples.h"
#include "examples/shared.h"

GLfloat SpotDirection[4] = {0, 0, 0, 0};
GLfloat PlaneSize[2] = {0, 0};

// The plane: Params[0] wide along x, Params[1] high along y, centred on the origin.
void PlanePoint(const float* Params, int /*ParamCount*/, float u, float v, float& X, float& Y, float& Z) {
  X = static_cast<float>((static_cast<long double>(u) - 0.5f) * Params[0]);
  Y = static_cast<float>((static_cast<long double>(v) - 0.5f) * Params[1]);
  Z = 0;
}

// The lines under the picture (those naming a value are its spin edit's tooltip too).
static const TTextLine kLines[] = {
    {Win1252("Beispiel 7.6: Spotlicht auf eine Ebene"), -4, -8},
    {Win1252("Value1: Änderung der Lichtrichtung in x-Richtung"), -6, -10},
    {Win1252("Value2: Änderung der Lichtposition in z-Richtung"), -6, -11},
    {Win1252("Value3: Änderung der Lichtposition in y-Richtung"), -6, -12},
};
constinit const std::span<const TTextLine> Lines7_6 = kLines;

void Example7_6(const TGlyphSets& Glyphs) {
  PrintLines(Glyphs.FontListSmall, Lines7_6);

  glDisable(GL_LIGHT0);
  glDisable(GL_LIGHT1);
  glEnable(GL_LIGHT2);

  glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, ColorRed);

  SetVector4(LightVector, 0, static_cast<float>(WrapAdd(ViewerState.Value3, -10) * 0.1L),
             static_cast<float>(ViewerState.Value2 * 0.1L + 3.0f), 1);
  SetVector4(SpotDirection, static_cast<float>(ViewerState.Value1 * 0.05L), 0, -1, 1);

  // No push: the rotation stays on the modelview, which the next frame loads afresh.
  // Position and direction are given after it, so they turn with the plane.
  RotateByViewer();

  glLightfv(GL_LIGHT2, GL_AMBIENT, ColorWhite);
  glLightfv(GL_LIGHT2, GL_DIFFUSE, ColorWhite);
  glLightfv(GL_LIGHT2, GL_POSITION, LightVector);
  glLightfv(GL_LIGHT2, GL_SPOT_DIRECTION, SpotDirection);
  glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15);
  glLightf(GL_LIGHT2, GL_SPOT_EXPONENT, 0);

  PlaneSize[0] = 10;
  PlaneSize[1] = 5;
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glEnable(GL_LIGHTING);
  DrawSurfaceMesh(200, 200, PlaneSize, 2, PlanePoint);
}
