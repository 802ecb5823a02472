// The start-up every program of the viewer shares: check the X display, ask Qt for X11,
// keep freed memory for the next frame, make the application object with Qt's German
// texts, run glutInit.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "platform/display.h"

// Returns the application object (QGuiApplication or QApplication), or nullptr after
// printing "<program>: <reason>" to standard error when no X display can be opened.
// argc must outlive the application, as Qt keeps a reference to it.
template <class Application>
std::unique_ptr<Application> StartApplication(int& argc, char** argv, const char* program) {
  std::string why;
  if (!CanOpenDisplay(why)) {
    std::fprintf(stderr, "%s: %s\n", program, why.c_str());
    return nullptr;
  }
  PreferX11Platform();
  KeepFreedMemoryForFrames();
  auto application = std::make_unique<Application>(argc, argv);
  LoadQtTranslation();
  InitGlut();
  return application;
}
