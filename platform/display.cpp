#include "platform/display.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <GL/freeglut.h>
#include <X11/Xlib.h>
#include <malloc.h>

#include <cstdlib>

bool CanOpenDisplay(std::string& why) {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') {
    why = "no X display: DISPLAY is not set (start it in a desktop session, or under Xvfb: xvfb-run -a <command>)";
    return false;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    why = std::string("cannot open the X display \"") + name +
          "\" (start it in a desktop session, or under Xvfb: xvfb-run -a <command>)";
    return false;
  }
  // The first connection is kept for the life of the process: closing the only client
  // of a bare X server (Xvfb) resets it, and Qt's own connection right after would then
  // be refused.
  static Display* const kept = display;
  if (display != kept) XCloseDisplay(display);
  return true;
}

void InitGlut() {
  static bool done = false;
  if (done) return;
  int argc = 1;
  char name[] = "kavelmor";
  char* argv[] = {name, nullptr};
  glutInit(&argc, argv);
  done = true;
}

void KeepFreedMemoryForFrames() {
  // Setting the trim threshold ends glibc's own growth of the mmap threshold, so that
  // is set too, to the highest it would grow to.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
}

void PreferX11Platform() {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "xcb", 0);
}

bool LoadQtTranslation() {
  static QTranslator translator;
  if (!translator.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return false;
  return QCoreApplication::installTranslator(&translator);
}
