// Example 7.1: the same cube unlit (left) and lit by light 0 with OpenGL's default
// light and material (right), on black, turning with the viewer.
#include "examples/examples.h"
#include "examples/shared.h"

// The lines under the picture (those naming a value are its spin edit's tooltip too).
static const TTextLine kLines[] = {
    {Win1252("Beispiel 7.1: Cubus ohne Licht mit Standardwerten (links)"), -7, -10},
    {Win1252("  Cubus mit Licht mit Standardwerten (rechts)"), -4, -10.8},
};
constinit const std::span<const TTextLine> Lines7_1 = kLines;

void Example7_1(const TGlyphSets& Glyphs) {
  static const std::string title = Win1252("Projekt KAVELMOR");

  // Black background: this erases the cream, the axes and the black title.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  glColor4f(1, 1, 1, 1);
  PrintText(Glyphs.FontListLarge, title, -6, 10);
  PrintLines(Glyphs.FontListSmall, Lines7_1);

  glDisable(GL_LIGHTING);
  glDisable(GL_LIGHT0);

  // Unlit: every face takes the current colour, white.
  glPushMatrix();
  glTranslatef(-5, 0, 0);
  RotateByViewer();
  glutSolidCube(5.0);
  glPopMatrix();

  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);

  // Lit by light 0's and the material's initial values.
  glPushMatrix();
  glTranslatef(5, 0, 0);
  RotateByViewer();
  glutSolidCube(5.0);
  glPopMatrix();
}
