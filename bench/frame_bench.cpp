// Frame cost of the viewer against a plain freeglut window that issues the same
// OpenGL calls, at one client size with whatever OpenGL the display offers.
//
//   (a) the viewer's own path: the real main window, one Timer1Timer tick per frame
//       (frame drawn synchronously and swapped), glFinish before the clock stops;
//   (b) the same frame routine in a plain freeglut window, glutSwapBuffers, glFinish;
//   (c) the same frame routine into an offscreen framebuffer, glFinish.
//
// Also: start-up to the first frame on screen (the viewer started as a process) and
// the viewer's CPU use over a stretch of 7.6 animating.
#include <GL/freeglut.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QOpenGLContext>
#include <algorithm>
#include <climits>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/call_listing.h"
#include "core/example_table.h"
#include "core/explain.h"
#include "core/frame.h"
#include "platform/gl_surface.h"
#include "platform/offscreen.h"
#include "platform/spin_edit.h"
#include "platform/startup.h"
#include "window/form.h"

// After Qt: Xlib's macros (Bool, Status, None) clash with Qt's headers.
#include <GL/glx.h>

namespace {
struct Example {
  const char* label;
  int8_t code;
};

// No example, then the examples of the menu.
std::vector<Example> AllExamples() {
  std::vector<Example> all{{"none", 0}};
  for (const TExample& example : Examples) all.push_back({example.Label, example.Code});
  return all;
}
const std::vector<Example> kExamples = AllExamples();
constexpr size_t kCount = Examples.size() + 1;

struct Stats {
  double median = 0, p90 = 0;
};

int width = 1920, height = 1080, frames = 200, warmup = 20, cpuSeconds = 30;

// Draws `count` timed frames after a few untimed ones and adds their times to `ms`.
void Sample(std::vector<double>& ms, int count, const std::function<void()>& frame) {
  for (int i = 0; i < warmup / 4; ++i) frame();
  for (int i = 0; i < count; ++i) {
    const auto start = std::chrono::steady_clock::now();
    frame();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
}

Stats Summary(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms[(ms.size() * 9) / 10]};
}

double CpuSeconds() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void Prepare(int8_t code) {
  ViewerState = TViewerState{};
  ChooseRotation(4);  // turning, as a lesson runs
  ViewerState.CurrentExample = code;
}

TControlValues Defaults(int8_t code) { return DropDownDefaults(code); }
}  // namespace

int main(int argc, char** argv) {
  const char* viewer = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--cpu-seconds") && i + 1 < argc) cpuSeconds = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--viewer") && i + 1 < argc) viewer = argv[++i];
    else if (!std::strcmp(argv[i], "--size") && i + 1 < argc) std::sscanf(argv[++i], "%dx%d", &width, &height);
  }
  const auto application = StartApplication<QApplication>(argc, argv, "frame_bench");
  if (!application) return 1;
  QApplication& app = *application;
  std::string why;

  Stats a[kCount], b[kCount], c[kCount], recorded[kCount];

  // (c) offscreen: the GL work alone.
  {
    OffscreenTarget target;
    if (!target.Create(width, height, why)) {
      std::fprintf(stderr, "frame_bench: %s\n", why.c_str());
      return 1;
    }
    TGlyphSets glyphs;
    SetUpRenderingState(glyphs);
    for (size_t k = 0; k < kCount; ++k) {
      // Recording off and on, in alternating blocks as (a) and (b) below.
      std::vector<double> off, on;
      for (int block = 0; block < 4; ++block)
        for (bool recording : {false, true}) {
          Prepare(kExamples[k].code);
          CallListing.Enabled = recording;
          Sample(recording ? on : off, frames / 4, [&] {
            AdvanceRotation();
            DrawFrame(glyphs, width, height, Defaults(kExamples[k].code));
            glFinish();
          });
        }
      CallListing.Enabled = false;
      c[k] = Summary(off);
      recorded[k] = Summary(on);
    }

    // The slowest frame of the value sweep: every example, each value over the extremes
    // and boundaries that the tests sweep, both projections.
    const int32_t values[] = {INT32_MIN, -1000000000, -71, -70, -61, -60, -41, -40, -31, -30, -11, -10, -9, -1,
                              0, 1, 3, 4, 6, 7, 10, 41, 42, 255, 1000, 1000000000, INT32_MAX};
    double slowest = 0;
    std::string slowestFrame;
    for (bool perspective : {true, false})
      for (const Example& example : kExamples)
        for (int32_t v : values)
          for (int which = 0; which < 3; ++which) {
            Prepare(example.code);
            ViewerState.PerspectiveProjection = perspective;
            TControlValues controls = Defaults(example.code);
            (which == 0 ? controls.Wert1 : which == 1 ? controls.Wert2 : controls.Wert3) = v;
            const auto start = std::chrono::steady_clock::now();
            DrawFrame(glyphs, width, height, controls);
            glFinish();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (ms > slowest) {
              slowest = ms;
              slowestFrame = std::string(example.label) + " with Value" + std::to_string(which + 1) + " = " +
                             std::to_string(v) + (perspective ? " (perspective)" : " (parallel)");
            }
          }
    std::printf("Slowest frame of the value sweep at %dx%d (offscreen): %.1f ms, %s\n", width, height, slowest,
                slowestFrame.c_str());
    // Explaining one pixel of 7.6 (its 80,000 triangles in every feedback pass), in the
    // spot and outside it.
    for (auto [x, y] : {std::pair{width / 2, height / 2}, std::pair{width / 3, height / 3}}) {
      Prepare(13);
      ViewerState.Rotating = false;
      ViewerState.RotationAngle = 0;
      const auto start = std::chrono::steady_clock::now();
      const TExplanation e = ExplainPixel(glyphs, width, height, Defaults(13), x, y);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      std::printf("Explaining pixel %d,%d of 7.6 at %dx%d (%s, %zu terms a vertex): %.0f ms\n", x, y, width, height,
                  e.what.c_str(), e.vertices.empty() ? size_t{0} : e.vertices[0].terms.size(), ms);
    }
    DeleteGlyphSets(glyphs);
  }

  // (a) and (b) are measured in alternating blocks, so that whatever else the machine
  // does at one moment weighs on both alike.
  TForm1 form;
  Form1 = &form;
  form.FormCreate();
  form.Timer1->stop();  // ticks are driven here, one per measured frame
  form.show();
  // Grow the window until the drawing surface has the client size asked for.
  for (int attempt = 0; attempt < 5; ++attempt) {
    const QSize client = form.Surface->size();
    if (client == QSize(width, height)) break;
    form.resize(form.size() + QSize(width, height) - client);
    for (int i = 0; i < 20; ++i) app.processEvents();
  }
  if (form.Surface->size() != QSize(width, height))
    std::fprintf(stderr, "note: the viewer's client area is %dx%d\n", form.Surface->width(), form.Surface->height());
  for (int i = 0; i < 50; ++i) app.processEvents();

  // The yardstick: a plain freeglut window of the same client size.
  glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH);
  glutInitWindowSize(width, height);
  const int window = glutCreateWindow("yardstick");
  glutDisplayFunc([] {});  // frames are drawn by the loop below, not on redisplay
  for (int i = 0; i < 20; ++i) glutMainLoopEvent();
  glutSetWindow(window);
  TGlyphSets glutGlyphs;
  SetUpRenderingState(glutGlyphs);
  Display* glutDisplay = glXGetCurrentDisplay();
  const GLXDrawable glutDrawable = glXGetCurrentDrawable();
  const GLXContext glutContext = glXGetCurrentContext();
  auto useGlut = [&] {
    if (QOpenGLContext* current = QOpenGLContext::currentContext()) current->doneCurrent();
    glXMakeCurrent(glutDisplay, glutDrawable, glutContext);
  };
  auto useViewer = [&] { glXMakeCurrent(glutDisplay, None, nullptr); };  // the viewer's tick takes its own

  constexpr int kBlocks = 4;
  for (size_t k = 0; k < kCount; ++k) {
    const int8_t code = kExamples[k].code;
    std::vector<double> viewerMs, glutMs;
    for (int block = 0; block < kBlocks; ++block) {
      useViewer();
      Prepare(code);
      form.Wert1->SetValue(0), form.Wert2->SetValue(0), form.Wert3->SetValue(Defaults(code).Wert3);
      Sample(viewerMs, frames / kBlocks, [&] {
        form.Timer1Timer();
        glFinish();
      });
      useGlut();
      Prepare(code);
      Sample(glutMs, frames / kBlocks, [&] {
        AdvanceRotation();
        DrawFrame(glutGlyphs, width, height, Defaults(code));
        glutSwapBuffers();
        glFinish();
      });
    }
    a[k] = Summary(viewerMs);
    b[k] = Summary(glutMs);
  }
  useGlut();
  DeleteGlyphSets(glutGlyphs);
  useViewer();
  glutDestroyWindow(window);

  // CPU use while 7.6 animates on its timer, as a user would leave it running.
  Prepare(13);
  form.Timer1->start();
  const double cpuStart = CpuSeconds();
  QElapsedTimer wall;
  wall.start();
  QTimer::singleShot(cpuSeconds * 1000, &app, &QApplication::quit);
  app.exec();
  const double cpu = CpuSeconds() - cpuStart;
  std::printf("CPU use of the viewer while 7.6 animates at %dx%d for %d s: %.0f %% of one core\n", width, height,
              cpuSeconds, 100.0 * cpu / (wall.elapsed() / 1000.0));
  form.Timer1->stop();

  std::printf("\nFrame times at %dx%d, %d frames each (ms):\n\n", width, height, frames);
  std::printf("| example | (a) viewer median | (a) p90 | (b) freeglut median | (b) p90 | (c) offscreen median | a / b |"
              " (c) recording calls | recording / not |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|\n");
  for (size_t k = 0; k < kCount; ++k)
    std::printf("| %s | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f |\n", kExamples[k].label, a[k].median,
                a[k].p90, b[k].median, b[k].p90, c[k].median, a[k].median / b[k].median, recorded[k].median,
                recorded[k].median / c[k].median);

  // Start-up: from starting the viewer's process to its first frame on screen.
  if (viewer != nullptr) {
    std::vector<double> ms;
    for (int run = 0; run < 5; ++run) {
      QProcess process;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert("KAVELMOR_EXIT_AFTER_FIRST_FRAME", "1");
      process.setProcessEnvironment(env);
      QElapsedTimer clock;
      clock.start();
      process.start(viewer, {});
      QString out;
      while (!out.contains("first frame") && process.waitForReadyRead(30000))
        out += QString::fromLocal8Bit(process.readAllStandardOutput());
      const double elapsed = clock.nsecsElapsed() / 1e6;
      process.waitForFinished(30000);
      if (!out.contains("first frame")) {
        std::fprintf(stderr, "the viewer did not report its first frame\n");
        continue;
      }
      ms.push_back(elapsed);
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty())
      std::printf("\nStart-up to the first frame on screen, median of %zu runs: %.0f ms\n", ms.size(), ms[ms.size() / 2]);
  }
  return 0;
}
