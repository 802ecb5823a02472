// The start-up every program of the viewer shares: check the X display, ask Qt for X11,
// keep freed memory for the next frame, make the application object with Qt's German
// texts, run glutInit (or leave it to the first freeglut body).
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "platform/display.h"

// When freeglut is set up. glutInit opens a display connection of its own, and OpenGL
// makes a second copy of the software rasteriser's screen for it: a sixth of the
// viewer's start-up, for a first frame that draws no body. The bodies of the examples
// set it up themselves when it has not been (examples/recorded_gl.h).
enum class GlutAt { Start, FirstBody };

// Returns the application object (QGuiApplication or QApplication), or nullptr after
// printing "<program>: <reason>" to standard error when no X display can be opened.
// argc must outlive the application, as Qt keeps a reference to it.
template <class Application>
std::unique_ptr<Application> StartApplication(int& argc, char** argv, const char* program,
                                              GlutAt glut = GlutAt::Start) {
  std::string why;
  if (!CanOpenDisplay(why)) {
    std::fprintf(stderr, "%s: %s\n", program, why.c_str());
    return nullptr;
  }
  PreferX11Platform();
  KeepFreedMemoryForFrames();
  auto application = std::make_unique<Application>(argc, argv);
  LoadQtTranslation();
  if (glut == GlutAt::Start) InitGlut();
  return application;
}
