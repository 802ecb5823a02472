#include "examples/shared.h"

const GLfloat ColorRed[4] = {1, 0, 0, 1};
const GLfloat ColorDarkRed[4] = {0.5f, 0, 0, 1};
const GLfloat ColorDarkGreen[4] = {0, 0.5f, 0, 1};
const GLfloat ColorPurple[4] = {0.5f, 0, 0.5f, 1};
const GLfloat ColorWhite[4] = {1, 1, 1, 1};
const GLfloat ColorGrey[4] = {0.5f, 0.5f, 0.5f, 1};
const GLfloat ColorBlack[4] = {0, 0, 0, 1};

GLfloat LightVector[4] = {0, 0, 0, 0};

GLfloat MaterialAmbient[4] = {0, 0, 0, 0};
GLfloat MaterialDiffuse[4] = {0, 0, 0, 0};
GLfloat MaterialSpecular[4] = {0, 0, 0, 0};

void RotateByViewer() {
  glRotatef(ViewerState.RotationAngle, ViewerState.RotationAxis[0], ViewerState.RotationAxis[1],
            ViewerState.RotationAxis[2]);
}

void DrawSphereWithUserCount(double radius, int32_t slicesAndStacks) {
  if (slicesAndStacks < 2) return;
  const int n = slicesAndStacks > 256 ? 256 : slicesAndStacks;
  glutSolidSphere(radius, n, n);
}

int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<int64_t>(a) + b);
}

int32_t WrapMulAdd(int32_t a, int32_t b, int32_t c) {
  // |a * b| < 2^62 fits in 64 bits; the conversion back is modular since C++20.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(a) * b + c));
}
