// kavelmor: the lighting viewer.
#include <QApplication>
#include <cstdio>

#include "platform/display.h"
#include "platform/error_box.h"
#include "platform/gl_surface.h"
#include "platform/startup.h"
#include "window/command_line.h"
#include "window/experiment_io.h"
#include "window/form.h"

int main(int argc, char** argv) {
  const ViewerCommandLine line = ReadViewerCommandLine(argc, argv);
  switch (line.action) {
    case ViewerCommandLine::PrintHelp:
      std::fputs(kViewerUsage, stdout);
      return 0;
    case ViewerCommandLine::PrintVersion:
      std::printf("kavelmor %s\n", KAVELMOR_VERSION);
      return 0;
    case ViewerCommandLine::Refuse:
      std::fprintf(stderr, "kavelmor: unknown argument '%s' (see --help)\n", line.refused.c_str());
      return 2;
    case ViewerCommandLine::Run:
      break;
  }
  const auto application = StartApplication<QApplication>(argc, argv, "kavelmor", GlutAt::FirstBody);
  if (!application) return 1;

  TForm1 form;
  Form1 = &form;
  form.FormCreate();
  form.ShowAsLeft();
  if (!line.file.empty()) {
    const QString file = QString::fromLocal8Bit(line.file.c_str());
    RunGuarded(&form, [&form, &file] { OpenExperiment(form, file); });
  }
  // freeglut is set up once the first frame is on screen, before a student can choose an
  // example, so that the first body does not wait for it.
  QObject::connect(form.Surface, &GLSurface::swapped, application.get(), &InitGlut,
                   static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
  // For the start-up benchmark: say when the first frame is on screen, then end.
  if (qEnvironmentVariableIsSet("KAVELMOR_EXIT_AFTER_FIRST_FRAME"))
    QObject::connect(form.Surface, &GLSurface::swapped, application.get(), [] {
      std::puts("first frame");
      std::fflush(stdout);
      QCoreApplication::quit();
    });
  return application->exec();
}
