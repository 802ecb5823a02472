// Example 7.9: a sphere, a cube and a torus in one of seven named materials (Value1)
// under the white directional light 1. Values outside 0..6 keep the material last
// chosen; the colour vectors are the ones example 7.7 uses too.
#include "examples/examples.h"
#include "examples/shared.h"

GLfloat MaterialShininess = 0;

namespace {
// Gold, Silber, Bronze, Messing, Kupfer, Chrom, Schwarzes Plastik (Value1 = 0..6).
const TColourChoice kMaterials[7] = {
    {{0.247f, 0.2f, 0.075f}, {0.752f, 0.61f, 0.226f}, {0.628f, 0.556f, 0.366f}, 51.2f},
    {{0.192f, 0.192f, 0.192f}, {0.508f, 0.508f, 0.508f}, {0.508f, 0.508f, 0.508f}, 51.2f},
    {{0.213f, 0.128f, 0.054f}, {0.714f, 0.428f, 0.181f}, {0.394f, 0.272f, 0.167f}, 25.6f},
    {{0.329f, 0.224f, 0.027f}, {0.78f, 0.569f, 0.114f}, {0.992f, 0.941f, 0.808f}, 27.9f},
    {{0.191f, 0.074f, 0.023f}, {0.704f, 0.27f, 0.083f}, {0.257f, 0.138f, 0.086f}, 12.8f},
    {{0.25f, 0.25f, 0.25f}, {0.4f, 0.4f, 0.4f}, {0.775f, 0.775f, 0.775f}, 76.8f},
    {{0, 0, 0}, {0.01f, 0.01f, 0.01f}, {0.5f, 0.5f, 0.5f}, 32},
};
}  // namespace

// The lines under the picture (those naming a value are its spin edit's tooltip too).
static const TTextLine kLines[] = {
    {Win1252("Beispiel 7.9:  Spezielle Materialfarben"), -4, -3},
    {Win1252("Value1=0: Gold"), -1, -5},
    {Win1252("Value1=1: Silber"), -1, -5.8},
    {Win1252("Value1=2: Bronze"), -1, -6.6},
    {Win1252("Value1=3: Messing"), -1, -7.4},
    {Win1252("Value1=4: Kupfer"), -1, -8.2},
    {Win1252("Value1=5: Chrom"), -1, -9},
    {Win1252("Value1=6: Schwarzes Plastik"), -1, -9.8},
};
constinit const std::span<const TTextLine> Lines7_9 = kLines;

void Example7_9(const TGlyphSets& Glyphs) {
  PrintLines(Glyphs.FontListSmall, Lines7_9);

  glDisable(GL_LIGHT0);

  if (const TColourChoice* chosen =
          ChooseColours(kMaterials, ViewerState.Value1, MaterialAmbient, MaterialDiffuse, MaterialSpecular))
    MaterialShininess = chosen->Shininess;
  ApplyFrontMaterial(MaterialShininess);

  glEnable(GL_LIGHT1);
  glDisable(GL_LIGHT2);

  glPushMatrix();
  glTranslatef(-8, 3, 0);
  RotateByViewer();
  glutSolidSphere(3, 50, 50);
  glPopMatrix();

  glPushMatrix();
  glTranslatef(0, 3, 0);
  RotateByViewer();
  glutSolidCube(5);
  glPopMatrix();

  glPushMatrix();
  glTranslatef(8, 3, 0);
  RotateByViewer();
  glutSolidTorus(1, 2.5, 50, 50);
  glPopMatrix();
}
