// Example 7.2: two dark green spheres under light 1, directional for the left one,
// positional at the same offset for the right one. Value1 and Value2 move the light,
// Value3 divides the spheres.
#include "examples/examples.h"
#include "examples/shared.h"

// The lines under the picture (those naming a value are its spin edit's tooltip too).
static const TTextLine kLines[] = {
    {Win1252("Beispiel 7.2: Kugel mit Richtungs- und Positionslicht"), -7, -8},
    {Win1252("Value1: Änderung der Lichtposition in x-Richtung"), -6, -10},
    {Win1252("Value2: Änderung der Lichtposition in y-Richtung"), -6, -10.8},
    {Win1252("Value3: Änderung der Polygonanzahl für die Kugel"), -6, -11.6},
};
constinit const std::span<const TTextLine> Lines7_2 = kLines;

void Example7_2(const TGlyphSets& Glyphs) {
  PrintLines(Glyphs.FontListSmall, Lines7_2);

  glDisable(GL_LIGHT0);
  glEnable(GL_LIGHT1);

  glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, ColorDarkGreen);
  glMaterialfv(GL_FRONT, GL_SPECULAR, ColorWhite);
  glMaterialf(GL_FRONT, GL_SHININESS, 128);

  SetVector4(LightVector, static_cast<float>(0.2L * ViewerState.Value1), static_cast<float>(0.2L * ViewerState.Value2),
             5, 0);
  const int32_t n = WrapMulAdd(5, ViewerState.Value3, 50);

  // w = 0: a directional light, untouched by the translation.
  glPushMatrix();
  glTranslatef(-5, 0, 0);
  glLightfv(GL_LIGHT1, GL_POSITION, LightVector);
  DrawSphereWithUserCount(3.0, n);
  glPopMatrix();

  // w = 1: a point light at the same offset from the right sphere's centre.
  LightVector[3] = 1;
  glPushMatrix();
  glTranslatef(5, 0, 0);
  glLightfv(GL_LIGHT1, GL_POSITION, LightVector);
  DrawSphereWithUserCount(3.0, n);
  glPopMatrix();
}
