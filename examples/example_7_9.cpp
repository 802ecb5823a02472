// Example 7.9: a sphere, a cube and a torus in one of seven named materials (Value1)
// under the white directional light 1. Values outside 0..6 keep the material last
// chosen; the colour vectors are the ones example 7.7 uses too.
#include "examples/shared.h"

GLfloat MaterialShininess = 0;

namespace {
struct NamedMaterial {
  GLfloat ambient[3], diffuse[3], specular[3], shininess;
};

// Gold, Silber, Bronze, Messing, Kupfer, Chrom, Schwarzes Plastik (Value1 = 0..6).
const NamedMaterial kMaterials[7] = {
    {{0.247f, 0.2f, 0.075f}, {0.752f, 0.61f, 0.226f}, {0.628f, 0.556f, 0.366f}, 51.2f},
    {{0.192f, 0.192f, 0.192f}, {0.508f, 0.508f, 0.508f}, {0.508f, 0.508f, 0.508f}, 51.2f},
    {{0.213f, 0.128f, 0.054f}, {0.714f, 0.428f, 0.181f}, {0.394f, 0.272f, 0.167f}, 25.6f},
    {{0.329f, 0.224f, 0.027f}, {0.78f, 0.569f, 0.114f}, {0.992f, 0.941f, 0.808f}, 27.9f},
    {{0.191f, 0.074f, 0.023f}, {0.704f, 0.27f, 0.083f}, {0.257f, 0.138f, 0.086f}, 12.8f},
    {{0.25f, 0.25f, 0.25f}, {0.4f, 0.4f, 0.4f}, {0.775f, 0.775f, 0.775f}, 76.8f},
    {{0, 0, 0}, {0.01f, 0.01f, 0.01f}, {0.5f, 0.5f, 0.5f}, 32},
};
}  // namespace

void Example7_9() {
  struct Line {
    std::string text;
    double y;
  };
  static const Line kLines[] = {
      {Win1252("Value1=0: Gold"), -5},      {Win1252("Value1=1: Silber"), -5.8},
      {Win1252("Value1=2: Bronze"), -6.6},  {Win1252("Value1=3: Messing"), -7.4},
      {Win1252("Value1=4: Kupfer"), -8.2},  {Win1252("Value1=5: Chrom"), -9},
      {Win1252("Value1=6: Schwarzes Plastik"), -9.8},
  };
  static const std::string heading = Win1252("Beispiel 7.9:  Spezielle Materialfarben");
  PrintText(FontListSmall, heading, -4, -3);
  for (const Line& line : kLines) PrintText(FontListSmall, line.text, -1, line.y);

  glDisable(GL_LIGHT0);

  const int32_t choice = ViewerState.Value1;
  if (choice >= 0 && choice <= 6) {
    const NamedMaterial& m = kMaterials[choice];
    SetVector4(MaterialAmbient, m.ambient[0], m.ambient[1], m.ambient[2], 1);
    SetVector4(MaterialDiffuse, m.diffuse[0], m.diffuse[1], m.diffuse[2], 1);
    SetVector4(MaterialSpecular, m.specular[0], m.specular[1], m.specular[2], 1);
    MaterialShininess = m.shininess;
  }
  glMaterialfv(GL_FRONT, GL_AMBIENT, MaterialAmbient);
  glMaterialfv(GL_FRONT, GL_DIFFUSE, MaterialDiffuse);
  glMaterialfv(GL_FRONT, GL_SPECULAR, MaterialSpecular);
  glMaterialf(GL_FRONT, GL_SHININESS, MaterialShininess);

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
