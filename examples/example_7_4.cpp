// Example 7.4: a point light circles an open cone; two-sided lighting shows the outside
// dark green and the inside, seen through the open base, dark red.
#include <cmath>

#include "examples/examples.h"
#include "examples/shared.h"

// Created and deleted again on every frame: no quadric outlives the frame.
static GLUquadric* Quadric = nullptr;

void Example7_4(const TGlyphSets& Glyphs) {
  static const std::string line1 = Win1252("Beispiel 7.4: Um eine Kegelfläche bewegtes Punktlicht");
  PrintText(Glyphs.FontListSmall, line1, -7, -10);

  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT1);
  glDisable(GL_LIGHT0);

  glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 1.0f);

  Quadric = gluNewQuadric();
  if (Quadric != nullptr) gluQuadricDrawStyle(Quadric, GLU_FILL);

  glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, ColorDarkGreen);
  glMaterialfv(GL_BACK, GL_AMBIENT_AND_DIFFUSE, ColorDarkRed);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, ColorWhite);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 80);

  const long double a = kPi * ViewerState.RotationAngle / 180.0f;
  SetVector4(LightVector, static_cast<float>(5.0f * std::cos(a)), static_cast<float>(5.0f * std::sin(a)), 2, 1);
  DrawLightMarker();

  // Without a quadric there is no cone; the rest of the picture stands.
  if (Quadric != nullptr) {
    glPushMatrix();
    glRotatef(220, 1, 1, 1);
    glTranslatef(2, 0, 0);
    gluCylinder(Quadric, 2.0, 0.0, 4.0, 100, 100);
    glPopMatrix();
    gluDeleteQuadric(Quadric);
  }
}
