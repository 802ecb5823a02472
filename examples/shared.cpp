/*
 * Turns colour table entries and shared vectors into OpenGL light and material calls, beside small
 * helpers for text, shapes and 32-bit arithmetic. ChooseColours fills whatever vectors the caller
 * passes, while ApplyFrontMaterial reads the three global ones, so a choice reaches it only when
 * those were filled first. The shapes are drawn under the matrices current at the call.
 */
#include "examples/shared.h"

GLfloat MaterialAmbient[4] = {0, 0, 0, 0};
GLfloat MaterialDiffuse[4] = {0, 0, 0, 0};
GLfloat MaterialSpecular[4] = {0, 0, 0, 0};

void PrintLines(GLuint ListBase, std::span<const TTextLine> Lines) {
  for (const TTextLine& line : Lines) PrintText(ListBase, line.Text, line.X, line.Y);
}

const TColourChoice* ChooseColours(std::span<const TColourChoice> Table, int32_t Choice, GLfloat Ambient[4],
                                   GLfloat Diffuse[4], GLfloat Specular[4]) {
  // With 3 entries, 0 to 2 pass while -1 and 3 return here; an empty table refuses every choice.
  if (Choice < 0 || static_cast<size_t>(Choice) >= Table.size()) return nullptr;
  const TColourChoice& c = Table[static_cast<size_t>(Choice)];
  SetVector4(Ambient, c.Ambient[0], c.Ambient[1], c.Ambient[2], 1);
  SetVector4(Diffuse, c.Diffuse[0], c.Diffuse[1], c.Diffuse[2], 1);
  SetVector4(Specular, c.Specular[0], c.Specular[1], c.Specular[2], 1);
  return &c;
}

void SetLightColours(GLenum Light, const GLfloat Ambient[4], const GLfloat Diffuse[4], const GLfloat Specular[4]) {
  glLightfv(Light, GL_AMBIENT, Ambient);
  glLightfv(Light, GL_DIFFUSE, Diffuse);
  glLightfv(Light, GL_SPECULAR, Specular);
}

void ApplyFrontMaterial(GLfloat Shininess) {
  glMaterialfv(GL_FRONT, GL_AMBIENT, MaterialAmbient);
  glMaterialfv(GL_FRONT, GL_DIFFUSE, MaterialDiffuse);
  glMaterialfv(GL_FRONT, GL_SPECULAR, MaterialSpecular);
  glMaterialf(GL_FRONT, GL_SHININESS, Shininess);
}

void DrawLightMarker() {
  glPushMatrix();
  // Sent before glTranslatef, since OpenGL transforms a light position by the modelview of that
  // moment; after it, LightVector would be applied twice.
  glLightfv(GL_LIGHT1, GL_POSITION, LightVector);
  glTranslatef(LightVector[0], LightVector[1], LightVector[2]);
  glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, ColorGrey);
  glutSolidSphere(0.2, 10, 10);
  glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, ColorDarkGreen);
  glPopMatrix();
}

void RotateByViewer() {
  glRotatef(ViewerState.RotationAngle, ViewerState.RotationAxis[0], ViewerState.RotationAxis[1],
            ViewerState.RotationAxis[2]);
}

void DrawSphereWithUserCount(double radius, int32_t slicesAndStacks) {
  if (slicesAndStacks < 2) return;
  const int n = slicesAndStacks > 256 ? 256 : slicesAndStacks;
  glutSolidSphere(radius, n, n);
}

// The 64-bit sum cannot overflow, and narrowing keeps its low 32 bits: 2147483647 + 1 gives
// -2147483648.
int32_t WrapAdd(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<int64_t>(a) + b); }

// For example, 65536 * 65536 + 5 is 2^32 + 5, which wraps to 5.
int32_t WrapMulAdd(int32_t a, int32_t b, int32_t c) {
  // |a * b| < 2^62 fits in 64 bits; the conversion back is modular since C++20.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(a) * b + c));
}
