// Example 7.5: the same purple sphere shaded flat (left) and smooth (right). The light
// is placed after each translation and before the rotation, so it stays put while
// the spheres turn.
#include "examples/examples.h"
#include "examples/shared.h"

// The lines under the picture (those naming a value are its spin edit's tooltip too).
static const TTextLine kLines[] = {
    {Win1252("Beispiel 7.5: Kugel mit FLAT- und SMOOTH-Shading, Punktlicht"), -7.5, -8},
    {Win1252("Value1: Änderung der Lichtposition in x-Richtung"), -6, -9},
    {Win1252("Value2: Änderung der Lichtposition in y-Richtung"), -6, -9.8},
    {Win1252("Value3: Änderung der Aufteilung der  Kugel"), -6, -10.6},
};
constinit const std::span<const TTextLine> Lines7_5 = kLines;

void Example7_5(const TGlyphSets& Glyphs) {
  PrintLines(Glyphs.FontListSmall, Lines7_5);

  glDisable(GL_LIGHT0);
  glEnable(GL_LIGHT1);

  glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, ColorPurple);
  glMaterialfv(GL_FRONT, GL_SPECULAR, ColorWhite);
  glMaterialf(GL_FRONT, GL_SHININESS, 128);

  SetVector4(LightVector, static_cast<float>(ViewerState.Value1 * 0.5L + 5.0f),
             static_cast<float>(ViewerState.Value2 * 0.5L + 5.0f), 5, 1);
  const int32_t n = WrapAdd(ViewerState.Value3, 10);

  glShadeModel(GL_FLAT);
  glPushMatrix();
  glTranslatef(-5, 0, 0);
  glLightfv(GL_LIGHT1, GL_POSITION, LightVector);
  RotateByViewer();
  DrawSphereWithUserCount(3.0, n);
  glPopMatrix();

  glShadeModel(GL_SMOOTH);
  glPushMatrix();
  glTranslatef(5, 0, 0);
  glLightfv(GL_LIGHT1, GL_POSITION, LightVector);
  RotateByViewer();
  DrawSphereWithUserCount(3.0, n);
  glPopMatrix();
}
