// Example 7.8: a teapot under light 1 whose front ambient reflectance tracks the
// current colour, mixed from Value1 (red), Value2 (green) and Value3 (blue) in tenths.
#include "examples/shared.h"

void Example7_8() {
  static const std::string line1 = Win1252("Beispiel 7.8: Nutzung von glColorMaterial");
  static const std::string line2 = Win1252("Farbeinstellung: Rotanteil=0.1*Value1");
  static const std::string line3 = Win1252("Grünanteil=0.1*Value2");
  static const std::string line4 = Win1252("Blauanteil=0.1*Value3");
  PrintText(FontListSmall, line1, -5, -7);
  PrintText(FontListSmall, line2, -5, -9);
  PrintText(FontListSmall, line3, -0.8, -9.8);
  PrintText(FontListSmall, line4, -0.8, -10.6);

  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT1);
  glDisable(GL_LIGHT0);

  // Not clamped: OpenGL clamps only the lit colour.
  glColor3f(static_cast<float>(ViewerState.Value1 * 0.1L), static_cast<float>(ViewerState.Value2 * 0.1L),
            static_cast<float>(ViewerState.Value3 * 0.1L));
  glColorMaterial(GL_FRONT, GL_AMBIENT);
  glEnable(GL_COLOR_MATERIAL);

  // freeglut's teapot winds its outer surface clockwise: make that the front.
  glFrontFace(GL_CW);

  glPushMatrix();
  RotateByViewer();
  glutSolidTeapot(3);
  glPopMatrix();

  glDisable(GL_COLOR_MATERIAL);
}
