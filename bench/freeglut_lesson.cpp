// The yardstick for the viewer's start-up and memory: a lesson's frame in a plain
// freeglut window, as a hand-written lesson draws it (bodies immediately, text one
// glBitmap a glyph, a 100 ms timer that turns the bodies), with nothing of Qt.
//
//   freeglut_lesson [--example 7.2] [--size 1920x1080]
//       says "first frame" on standard output once its first frame is on screen;
//   freeglut_lesson --sweep [--size 1920x1080]
//       draws the benchmark's value sweep, one frame each, says "swept" and goes on
//       drawing the lesson until it is ended.
#include <GL/freeglut.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/sweep.h"
#include "core/context_resources.h"
#include "core/frame.h"
#include "examples/example_table.h"
#include "gltools/gltools.h"
#include "platform/display.h"

namespace {
int width = 1920, height = 1080;
int8_t lesson = 0;
TContextResources* resources = nullptr;
bool shown = false;

void Display() {
  DrawFrame(resources->Glyphs(), width, height, DropDownDefaults(lesson));
  glutSwapBuffers();
  if (!shown) {
    shown = true;
    std::puts("first frame");
    std::fflush(stdout);
  }
}

void Tick(int) {
  AdvanceRotation();
  glutPostRedisplay();
  glutTimerFunc(100, Tick, 0);
}
}  // namespace

int main(int argc, char** argv) {
  InitGlut();  // the frame's bodies would set it up otherwise
  bool sweep = false;
  std::string label = "7.2";
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--sweep")) sweep = true;
    if (!std::strcmp(argv[i], "--example") && i + 1 < argc) label = argv[++i];
    if (!std::strcmp(argv[i], "--size") && i + 1 < argc) std::sscanf(argv[++i], "%dx%d", &width, &height);
  }
  for (const TExample& example : Examples)
    if (label == example.Label) lesson = example.Code;
  glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH);
  glutInitWindowSize(width, height);
  glutCreateWindow("freeglut_lesson");
  TContextResources made([] { return true; });
  made.Make();
  resources = &made;
  ComposeTextLines = false;
  Prepare(lesson);
  if (sweep) {
    Sweep([](const TControlValues& controls) {
      DrawFrame(resources->Glyphs(), width, height, controls);
      glutSwapBuffers();
      glFinish();
    });
    Prepare(lesson);
    std::puts("swept");
    std::fflush(stdout);
  }
  glutDisplayFunc(Display);
  glutTimerFunc(100, Tick, 0);
  glutMainLoop();
  return 0;
}
