// kavelmor: the lighting viewer.
#include <QApplication>
#include <QScreen>
#include <cstdio>

#include "app/form.h"
#include "platform/display.h"
#include "platform/gl_surface.h"

int main(int argc, char** argv) {
  std::string why;
  if (!CanOpenDisplay(why)) {
    std::fprintf(stderr, "kavelmor: %s\n", why.c_str());
    return 1;
  }
  PreferX11Platform();
  QApplication application(argc, argv);
  InitGlut();

  TForm1 form;
  Form1 = &form;
  form.FormCreate();
  // Maximised, filling the screen's work area (also where no window manager maximises).
  form.setGeometry(form.screen()->availableGeometry());
  form.showMaximized();
  // For the start-up benchmark: say when the first frame is on screen, then end.
  if (qEnvironmentVariableIsSet("KAVELMOR_EXIT_AFTER_FIRST_FRAME"))
    QObject::connect(form.Surface, &GLSurface::swapped, &application, [] {
      std::puts("first frame");
      std::fflush(stdout);
      QCoreApplication::quit();
    });
  return application.exec();
}
