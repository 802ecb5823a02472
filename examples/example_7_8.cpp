// Example 7.8: a teapot under light 1 whose front ambient reflectance tracks the
// current colour, mixed from Value1 (red), Value2 (green) and Value3 (blue) in tenths.
#include "core/call_table.h"
#include "examples/examples.h"
#include "examples/shared.h"

// The lines under the picture (those naming a value are its spin edit's tooltip too).
static const TTextLine kLines[] = {
    {Win1252(std::string("Beispiel 7.8: Nutzung von ") + CallName(TCall::ColorMaterial)), -5, -7},
    {Win1252("Farbeinstellung: Rotanteil=0.1*Value1"), -5, -9},
    {Win1252("Grünanteil=0.1*Value2"), -0.8, -9.8},
    {Win1252("Blauanteil=0.1*Value3"), -0.8, -10.6},
};
constinit const std::span<const TTextLine> Lines7_8 = kLines;

void Example7_8(const TGlyphSets& Glyphs) {
  PrintLines(Glyphs.FontListSmall, Lines7_8);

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
