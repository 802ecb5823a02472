// Example 7.7: six bodies in one of four material colours (Value1) under two lights of
// one of four colours (Value2): the upper row lit by a positional, the lower row by a
// directional light. Values outside 0..3 keep the colours last chosen.
#include "examples/examples.h"
#include "examples/shared.h"

GLfloat LightAmbient[4] = {0, 0, 0, 0};
GLfloat LightDiffuse[4] = {0, 0, 0, 0};
GLfloat LightSpecular[4] = {0, 0, 0, 0};

namespace {
// Grau, Rot, Grün, Blau (Value1 = 0..3); the specular share is always white.
const TColourChoice kMaterialColours[4] = {
    {{0.3f, 0.3f, 0.3f}, {0.5f, 0.5f, 0.5f}, {1, 1, 1}, 128},
    {{0.5f, 0, 0}, {1, 0, 0}, {1, 1, 1}, 128},
    {{0, 0.5f, 0}, {0, 1, 0}, {1, 1, 1}, 128},
    {{0, 0, 0.5f}, {0, 0, 1}, {1, 1, 1}, 128},
};
// Weiß, Rot, Grün, Blau (Value2 = 0..3); the specular share is always white.
const TColourChoice kLightColours[4] = {
    {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, 0},
    {{0.5f, 0, 0}, {1, 0, 0}, {1, 1, 1}, 0},
    {{0, 0.5f, 0}, {0, 1, 0}, {1, 1, 1}, 0},
    {{0, 0, 0.5f}, {0, 0, 1}, {1, 1, 1}, 0},
};

struct Body {
  GLenum light;
  GLenum otherLight;
  float x, y;
  enum { Ellipsoid, Cube, Torus } solid;
};

const Body kBodies[6] = {
    {GL_LIGHT2, GL_LIGHT1, -6, 3, Body::Ellipsoid}, {GL_LIGHT1, GL_LIGHT2, -6, -3, Body::Ellipsoid},
    {GL_LIGHT2, GL_LIGHT1, 0, 3, Body::Cube},       {GL_LIGHT1, GL_LIGHT2, 0, -3, Body::Cube},
    {GL_LIGHT2, GL_LIGHT1, 6, 3, Body::Torus},      {GL_LIGHT1, GL_LIGHT2, 6, -3, Body::Torus},
};
}  // namespace

// The lines under the picture (those naming a value are its spin edit's tooltip too).
static const TTextLine kLines[] = {
    {Win1252("Beispiel 7.7: Körper mit verschiedenen Material- und Lichtfarben"), -8, -7},
    {Win1252("Materialfarbe    Value1=0: Grau"), -10, -9},
    {Win1252("Lichtfarbe    Value2=0: Weiß"), 2.5, -9},
    {Win1252("Value1=1: Rot"), -6, -9.8},
    {Win1252("Value2=1: Rot"), 5.8, -9.8},
    {Win1252("Value1=2: Grün"), -6, -10.6},
    {Win1252("Value2=2: Grün"), 5.8, -10.6},
    {Win1252("Value1=3: Blau"), -6, -11.4},
    {Win1252("Value2=3: Blau"), 5.8, -11.4},
    {Win1252("Positionslicht"), 10, 3},
    {Win1252("Richtungslicht"), 10, -3},
};
constinit const std::span<const TTextLine> Lines7_7 = kLines;

void Example7_7(const TGlyphSets& Glyphs) {
  PrintLines(Glyphs.FontListSmall, Lines7_7);

  glDisable(GL_LIGHT0);

  // Value1 chooses the material, Value2 the colour of both lights; any other value
  // leaves the vectors as they are.
  ChooseColours(kMaterialColours, ViewerState.Value1, MaterialAmbient, MaterialDiffuse, MaterialSpecular);
  ApplyFrontMaterial(128);
  ChooseColours(kLightColours, ViewerState.Value2, LightAmbient, LightDiffuse, LightSpecular);

  // Directional from +z.
  SetLightColours(GL_LIGHT1, LightAmbient, LightDiffuse, LightSpecular);
  SetVector4(LightVector, 0, 0, 15, 0);
  glLightfv(GL_LIGHT1, GL_POSITION, LightVector);

  // Positional, half-way between the camera and the bodies.
  SetLightColours(GL_LIGHT2, LightAmbient, LightDiffuse, LightSpecular);
  SetVector4(LightVector, 0, 0, 15, 1);
  glLightfv(GL_LIGHT2, GL_POSITION, LightVector);

  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ColorBlack);

  for (const Body& body : kBodies) {
    glEnable(body.light);
    glDisable(body.otherLight);
    glPushMatrix();
    glTranslatef(body.x, body.y, 0);
    RotateByViewer();
    switch (body.solid) {
      case Body::Ellipsoid:
        // Not normalised: shaded with the normals as the scale leaves them.
        glScalef(1, 1.5f, 1);
        glutSolidSphere(1.5, 50, 50);
        break;
      case Body::Cube:
        glutSolidCube(3);
        break;
      case Body::Torus:
        glutSolidTorus(0.5, 1.5, 50, 50);
        break;
    }
    glPopMatrix();
  }
}
