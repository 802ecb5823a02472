// Example 7.3: a point light runs on an ellipse in the plane z = 10 around a dark green
// box; a grey sphere marks it. Value1 and Value2 set the half axes, printed beside
// their labels.
#include <cmath>

#include "examples/examples.h"
#include "examples/shared.h"

// The lines under the picture (those naming a value are its spin edit's tooltip too);
// the half axes are written after the second and the third.
static const TTextLine kLines[] = {
    {Win1252("Beispiel 7.3: Um einen Quader auf einer elliptischen Bahn rotierende Lichtquelle"), -10, -8},
    {Win1252("Value1: Änderung der x-Achse, x = (6+0.1*Value1) ="), -8, -10},
    {Win1252("Value2: Änderung der y-Achse, y = (4+0.1*Value2) ="), -8, -10.8},
};
constinit const std::span<const TTextLine> Lines7_3 = kLines;

void Example7_3(const TGlyphSets& Glyphs) {
  const long double A = 6 + 0.1L * ViewerState.Value1;
  const long double B = 4 + 0.1L * ViewerState.Value2;

  PrintText(Glyphs.FontListSmall, kLines[0].Text, kLines[0].X, kLines[0].Y);
  PrintText(Glyphs.FontListSmall, kLines[1].Text, kLines[1].X, kLines[1].Y);
  PrintText(Glyphs.FontListSmall, FormatTwoDecimals(A, LocaleDecimalSeparator()), 6.5, -10);
  PrintText(Glyphs.FontListSmall, kLines[2].Text, kLines[2].X, kLines[2].Y);
  PrintText(Glyphs.FontListSmall, FormatTwoDecimals(B, LocaleDecimalSeparator()), 6.5, -10.8);

  glDisable(GL_LIGHT0);
  glEnable(GL_LIGHT1);

  glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, ColorDarkGreen);
  glMaterialfv(GL_FRONT, GL_SPECULAR, ColorWhite);
  glMaterialf(GL_FRONT, GL_SHININESS, 128);

  const long double a = kPi * ViewerState.RotationAngle / 180.0f;
  SetVector4(LightVector, static_cast<float>(std::cos(a) * A), static_cast<float>(std::sin(a) * B), 10, 1);
  DrawLightMarker();

  // The box turns backwards about (1, 1, 1) as the light moves on.
  glPushMatrix();
  glRotatef(static_cast<float>(10.0L - ViewerState.RotationAngle), 1, 1, 1);
  glutSolidCube(4.0);
  glPopMatrix();
}
