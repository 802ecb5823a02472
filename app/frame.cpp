#include "app/frame.h"

#include <GL/glu.h>

#include "examples/shared.h"
#include "gltools/gltools.h"

GLuint FontListSmall = 0;
GLuint FontListLarge = 0;
GLint Viewport[4] = {0, 0, 0, 0};

void SetUpRenderingState() {
  FontListSmall = glGenLists(256);
  BuildBitmapFont(FontListSmall, "Arial", 15);
  FontListLarge = glGenLists(256);
  BuildBitmapFont(FontListLarge, "Arial", 20);

  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHT0);
  glEnable(GL_LIGHTING);

  // The modelview is still the identity, so both positions are eye coordinates:
  // light 1 shines from the direction (5, 5, 5), light 2 stands at (5, 5, 5).
  glLightfv(GL_LIGHT1, GL_AMBIENT, ColorWhite);
  glLightfv(GL_LIGHT1, GL_DIFFUSE, ColorWhite);
  glLightfv(GL_LIGHT1, GL_SPECULAR, ColorWhite);
  SetVector4(LightVector, 5, 5, 5, 0);
  glLightfv(GL_LIGHT1, GL_POSITION, LightVector);

  glLightfv(GL_LIGHT2, GL_AMBIENT, ColorWhite);
  glLightfv(GL_LIGHT2, GL_DIFFUSE, ColorWhite);
  glLightfv(GL_LIGHT2, GL_SPECULAR, ColorWhite);
  SetVector4(LightVector, 5, 5, 5, 1);
  glLightfv(GL_LIGHT2, GL_POSITION, LightVector);

  glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 1.0f);
}

void DrawFrame(int clientWidth, int clientHeight, const TControlValues& controls) {
  glClearColor(1.0f, 1.0f, 0.9f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  glViewport(0, 0, clientWidth, clientHeight);
  glGetIntegerv(GL_VIEWPORT, Viewport);

  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // A client area without width or height (a minimised window) shows nothing; its
  // projection would be degenerate and glOrtho would reject it, so none is loaded.
  if (clientWidth > 0 && clientHeight > 0) {
    if (ViewerState.PerspectiveProjection) {
      gluPerspective(50.0, static_cast<double>(Viewport[2]) / static_cast<double>(Viewport[3]),
                     1.0, 100.0);
    } else {
      const double left = -20.0;
      const double right = -left;
      const double bottom = left * clientHeight / clientWidth;
      const double top = -bottom;
      glOrtho(left, right, bottom, top, 1.0, 100.0);
    }
  }

  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(0, 0, 30, 0, 0, 0, 0, 1, 0);

  if (ViewerState.ShowAxes) DrawAxes(5, 5, 5, 2);

  ViewerState.Speed = controls.Speed;
  ViewerState.Value1 = controls.Wert1;
  ViewerState.Value2 = controls.Wert2;
  ViewerState.Value3 = controls.Wert3;

  DrawScene();
}
