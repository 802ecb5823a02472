// The start-up every program of the viewer shares: check the X display, ask Qt for X11,
// keep freed memory for the next frame, make the application object with Qt's German
// texts, run glutInit (or leave it to the first freeglut body).
#pragma once

#include <QFont>
#include <QGuiApplication>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/display.h"

// When freeglut is set up. glutInit opens a display connection of its own, and OpenGL
// makes a second copy of the software rasteriser's screen for it: a large share of the
// viewer's start-up (docs/benchmarks.md), for a first frame that draws no body. The bodies of the examples
// set it up themselves when it has not been (examples/recorded_gl.h).
enum class GlutAt { Start, FirstBody };

// The panes, the keys list and the dialogs are laid out for DejaVu Sans (fonts-dejavu-core,
// which the package and the install script name) at the desktop's size: the face that
// fontconfig gives for "sans-serif" differs from machine to machine (Nimbus Sans is wider),
// and the Lichtrechnung's summary, the listing's lines and the keys list would no longer fit.
inline void UseLayoutFont() {
  QFont font = QGuiApplication::font();
  font.setFamilies({QStringLiteral("DejaVu Sans")});
  QGuiApplication::setFont(font);
}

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
  UseLayoutFont();
  LoadQtTranslation();
  if (glut == GlutAt::Start) InitGlut();
  return application;
}
