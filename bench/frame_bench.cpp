// Frame cost of the viewer against a plain freeglut window that issues the same
// OpenGL calls, at one client size with whatever OpenGL the display offers.
//
//   (a)  the viewer's own path: the real main window, one Timer1Timer tick per frame
//        (frame drawn synchronously and swapped), glFinish before the clock stops,
//        bodies drawn from what the window keeps;
//   (a') the same window with every body drawn immediately, as the lesson draws it;
//   (b)  the lesson's frame in a plain freeglut window (bodies immediately, text one
//        glBitmap a glyph), glutSwapBuffers, glFinish;
//   (c)  the frame into an offscreen framebuffer, glFinish, with the calls recorded
//        for the calls window or not.
//
// (a), (a') and (b) run in alternating blocks, so that whatever else the machine does
// at one moment weighs on all alike; each ratio is the median of the blocks' ratios,
// with the lowest and highest beside it.
//
// Also: the slowest frame of a sweep over the values (offscreen, both ways, and
// through the window), start-up to the first frame on screen (the viewer started as
// a process) and the viewer's CPU use while 7.2 and 7.6 turn on the timer.
//
// With --explain-only: the time of explaining a pixel in the window instead, for every
// example, and the longest gap between the timer's ticks meanwhile (ExplainTimes).
#include <GL/freeglut.h>
#include <GL/glext.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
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
#include "core/geometry_cache.h"
#include "gltools/gltools.h"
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

// A ratio over blocks: the median and the spread of the blocks' ratios.
struct Ratio {
  double median = 0, low = 0, high = 0;
};

int width = 1920, height = 1080, frames = 200, warmup = 20, cpuSeconds = 20;
constexpr int kBlocks = 20;

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Draws `count` timed frames after a few untimed ones and adds their times to `ms`.
void Sample(std::vector<double>& ms, int count, const std::function<void()>& frame) {
  for (int i = 0; i < warmup / 4; ++i) frame();
  for (int i = 0; i < count; ++i) {
    const auto start = std::chrono::steady_clock::now();
    frame();
    ms.push_back(Since(start));
  }
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

Stats Summary(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return {Median(ms), ms[(ms.size() * 9) / 10]};
}

// The ratio of each block's median frame time, over the blocks.
Ratio BlockRatio(const std::vector<std::vector<double>>& top, const std::vector<std::vector<double>>& bottom) {
  std::vector<double> ratios;
  for (size_t k = 0; k < top.size(); ++k) ratios.push_back(Median(top[k]) / Median(bottom[k]));
  return {Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
          *std::max_element(ratios.begin(), ratios.end())};
}

std::vector<double> Joined(const std::vector<std::vector<double>>& blocks) {
  std::vector<double> all;
  for (const auto& block : blocks) all.insert(all.end(), block.begin(), block.end());
  return all;
}

// The slowest of a sweep's frames, and which it was.
struct Slowest {
  double ms = 0;
  std::string frame;
  void Add(double frameMs, const std::string& name) {
    if (frameMs > ms) ms = frameMs, frame = name;
  }
};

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
// The values the tests sweep: the extremes and every boundary of the examples.
const int32_t kSweep[] = {INT32_MIN, -1000000000, -71, -70, -61, -60, -41, -40, -31, -30, -11, -10, -9, -1,
                          0,         1,           3,   4,   6,   7,   10,  41,  42,  255, 1000, 1000000000, INT32_MAX};

// Every example, each value of the sweep in each spin edit in turn, both projections:
// one frame each through `frame`, the slowest kept.
Slowest Sweep(const std::function<void(const TControlValues&)>& frame) {
  Slowest slowest;
  for (bool perspective : {true, false})
    for (const Example& example : kExamples)
      for (int32_t v : kSweep)
        for (int which = 0; which < 3; ++which) {
          Prepare(example.code);
          ViewerState.PerspectiveProjection = perspective;
          TControlValues controls = Defaults(example.code);
          (which == 0 ? controls.Wert1 : which == 1 ? controls.Wert2 : controls.Wert3) = v;
          const auto start = std::chrono::steady_clock::now();
          frame(controls);
          slowest.Add(Since(start), std::string(example.label) + " with Value" + std::to_string(which + 1) + " = " +
                                        std::to_string(v) + (perspective ? " (perspective)" : " (parallel)"));
        }
  return slowest;
}

void SetControls(TForm1& form, const TControlValues& controls) {
  form.Wert1->SetValue(controls.Wert1), form.Wert2->SetValue(controls.Wert2), form.Wert3->SetValue(controls.Wert3);
}

// Grows the window until its drawing surface has the client size asked for.
void SizeSurface(QApplication& app, TForm1& form) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    const QSize client = form.Surface->size();
    if (client == QSize(width, height)) break;
    form.resize(form.size() + QSize(width, height) - client);
    for (int i = 0; i < 20; ++i) app.processEvents();
  }
  if (form.Surface->size() != QSize(width, height))
    std::fprintf(stderr, "note: the viewer's client area is %dx%d\n", form.Surface->width(), form.Surface->height());
  for (int i = 0; i < 50; ++i) app.processEvents();
}

// Explaining a pixel in the real window, as the picture menu does it: for every example
// the time of each point of a grid over the picture, once as OpenGL first meets each
// lighting state (it compiles a program for each) and once more, timed; and the longest
// gap between two ticks of the timer while the motion runs and the points are explained.
int ExplainTimes(QApplication& app) {
  TForm1 form;
  Form1 = &form;
  form.FormCreate();
  form.show();
  SizeSurface(app, form);
  const QSize client = form.Surface->size();
  std::vector<QPoint> grid;
  for (int gy = 1; gy <= 4; ++gy)
    for (int gx = 1; gx <= 4; ++gx) grid.emplace_back(client.width() * gx / 5, client.height() * gy / 5);
  grid.emplace_back(client.width() / 2, client.height() / 2);

  std::printf("Explaining a pixel in the window at %dx%d, the motion on (ms; %zu points an example):\n\n",
              client.width(), client.height(), grid.size());
  std::printf("| example | slowest, OpenGL cold | longest gap between ticks, cold | median | slowest |"
              " longest gap between ticks |\n|---|---|---|---|---|---|\n");
  double worst = 0, worstGap = 0, worstCold = 0;
  std::string worstAt, worstGapAt, worstColdAt;
  for (const TExample& example : Examples) {
    form.Timer1->stop();
    Prepare(example.Code);
    SetControls(form, Defaults(example.Code));
    form.Timer1Timer();
    // Round 0 finds OpenGL cold (it compiles a program on the first use of a lighting
    // state); round 1 is the same again. The timer runs; a tick's time is kept.
    std::vector<double> ms[2];
    double gap[2] = {0, 0};
    for (int round = 0; round < 2; ++round) {
      QElapsedTimer clock;
      clock.start();
      std::vector<double> ticks;
      QObject::connect(form.Timer1, &QTimer::timeout, &form, [&] { ticks.push_back(clock.nsecsElapsed() / 1e6); });
      form.Timer1->start();
      QEventLoop loop;
      for (size_t k = 0; k < grid.size(); ++k)
        QTimer::singleShot(static_cast<int>(300 + 300 * k), &form, [&, at = grid[k]] {
          QElapsedTimer explaining;
          explaining.start();
          form.ExplainPoint(at);
          const double elapsed = explaining.nsecsElapsed() / 1e6;
          ms[round].push_back(elapsed);
          const std::string where =
              std::string(example.Label) + " at " + std::to_string(at.x()) + "," + std::to_string(at.y());
          if (round == 1 && elapsed > worst) worst = elapsed, worstAt = where;
          if (round == 0 && elapsed > worstCold) worstCold = elapsed, worstColdAt = where;
        });
      QTimer::singleShot(static_cast<int>(600 + 300 * grid.size()), &loop, &QEventLoop::quit);
      loop.exec();
      form.Timer1->stop();
      QObject::disconnect(form.Timer1, &QTimer::timeout, &form, nullptr);
      for (size_t k = 1; k < ticks.size(); ++k) gap[round] = std::max(gap[round], ticks[k] - ticks[k - 1]);
    }
    if (gap[1] > worstGap) worstGap = gap[1], worstGapAt = example.Label;
    std::printf("| %s | %.0f | %.0f | %.0f | %.0f | %.0f |\n", example.Label,
                *std::max_element(ms[0].begin(), ms[0].end()), gap[0], Median(ms[1]),
                *std::max_element(ms[1].begin(), ms[1].end()), gap[1]);
    std::fflush(stdout);
  }
  std::printf("\nSlowest explanation, OpenGL cold: %.0f ms (%s)\n", worstCold, worstColdAt.c_str());
  std::printf("\nSlowest explanation: %.0f ms (%s); longest gap between ticks: %.0f ms (%s)\n", worst, worstAt.c_str(),
              worstGap, worstGapAt.c_str());
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  const char* viewer = nullptr;
  bool explainOnly = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--explain-only")) explainOnly = true;
    if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--cpu-seconds") && i + 1 < argc) cpuSeconds = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--viewer") && i + 1 < argc) viewer = argv[++i];
    else if (!std::strcmp(argv[i], "--size") && i + 1 < argc) std::sscanf(argv[++i], "%dx%d", &width, &height);
  }
  frames = std::max(frames, kBlocks);
  const auto application = StartApplication<QApplication>(argc, argv, "frame_bench");
  if (!application) return 1;
  QApplication& app = *application;
  std::string why;

  if (explainOnly) return ExplainTimes(app);

  Stats c[kCount], recorded[kCount];
  Slowest sweepImmediate, sweepKept, sweepViewer;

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
      // Recording off and on, in alternating blocks.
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

    // The sweep offscreen, bodies drawn immediately and from a cache of this context
    // (each value drawn once: every kept body is new to it).
    TGeometryCache cache;
    for (bool keep : {false, true})
      (keep ? sweepKept : sweepImmediate) = Sweep([&](const TControlValues& controls) {
        DrawFrame(glyphs, width, height, controls, keep ? &cache : nullptr);
        glFinish();
      });
    cache.Clear();

    // Where a frame's time goes, bodies kept: everything; the calls and vertex work alone
    // (rasteriser discard); those and triangle setup (a scissor of one pixel).
    std::printf("Where the time of a frame goes at %dx%d, offscreen, bodies kept (median ms):\n\n", width, height);
    std::printf("| example | whole frame | calls and vertices | and triangle setup |\n|---|---|---|---|\n");
    for (int8_t code : {int8_t{2}, int8_t{13}}) {
      double parts[3];
      for (int part = 0; part < 3; ++part) {
        Prepare(code);
        if (part == 1) glEnable(GL_RASTERIZER_DISCARD);
        if (part == 2) glEnable(GL_SCISSOR_TEST), glScissor(0, 0, 1, 1);
        std::vector<double> ms;
        Sample(ms, frames / 2, [&] {
          AdvanceRotation();
          DrawFrame(glyphs, width, height, Defaults(code), &cache);
          glFinish();
        });
        glDisable(GL_RASTERIZER_DISCARD), glDisable(GL_SCISSOR_TEST);
        parts[part] = Median(ms);
      }
      std::printf("| %s | %.2f | %.2f | %.2f |\n", FindExample(code)->Label, parts[0], parts[1], parts[2]);
    }
    cache.Clear();
    std::printf("\n");

    // The text of a frame: 7.7's twelve lines over its picture, composed lines against
    // one glBitmap a glyph, in alternating blocks.
    {
      const TExample& lines = *FindExample(21);
      std::vector<double> composedMs, glyphMs;
      for (int block = 0; block < 10; ++block)
        for (bool compose : {true, false}) {
          Prepare(21);
          DrawFrame(glyphs, width, height, Defaults(21));
          ComposeTextLines = compose;
          ActiveTextLines = glyphs.Lines.get();
          glColor3f(0, 0, 0);
          Sample(compose ? composedMs : glyphMs, frames / 10, [&] {
            for (const TTextLine& line : lines.Lines) PrintText(glyphs.FontListSmall, line.Text, line.X, line.Y);
            glFinish();
          });
          ActiveTextLines = nullptr;
          ComposeTextLines = true;
        }
      const double perLine = 1000.0 / static_cast<double>(lines.Lines.size());
      std::printf("Text of 7.7 (%zu lines) at %dx%d, offscreen, median per line: composed %.0f us, glyph by glyph %.0f us\n\n",
                  lines.Lines.size(), width, height, Median(composedMs) * perLine, Median(glyphMs) * perLine);
    }

    DeleteGlyphSets(glyphs);
  }

  TForm1 form;
  Form1 = &form;
  form.FormCreate();
  form.Timer1->stop();  // ticks are driven here, one per measured frame
  form.show();
  SizeSurface(app, form);

  // The sweep through the window, as a user typing the values would see it.
  sweepViewer = Sweep([&](const TControlValues& controls) {
    SetControls(form, controls);
    form.Timer1Timer();
    glFinish();
  });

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
  // The viewer's tick takes its own context; Qt must know that it has to make it current.
  auto useViewer = [&] {
    glXMakeCurrent(glutDisplay, None, nullptr);
    if (QOpenGLContext* current = QOpenGLContext::currentContext()) current->doneCurrent();
  };

  Stats a[kCount], immediate[kCount], b[kCount];
  Ratio ab[kCount], immediateB[kCount];
  for (size_t k = 0; k < kCount; ++k) {
    const int8_t code = kExamples[k].code;
    std::vector<std::vector<double>> viewerMs(kBlocks), immediateMs(kBlocks), glutMs(kBlocks);
    for (int block = 0; block < kBlocks; ++block) {
      useViewer();
      for (bool keep : {true, false}) {
        form.KeepGeometry = keep;
        Prepare(code);
        SetControls(form, Defaults(code));
        Sample(keep ? viewerMs[block] : immediateMs[block], frames / kBlocks, [&] {
          form.Timer1Timer();
          glFinish();
        });
      }
      form.KeepGeometry = true;
      useGlut();
      Prepare(code);
      ComposeTextLines = false;  // the lesson's text: one glBitmap a glyph
      Sample(glutMs[block], frames / kBlocks, [&] {
        AdvanceRotation();
        DrawFrame(glutGlyphs, width, height, Defaults(code));
        glutSwapBuffers();
        glFinish();
      });
      ComposeTextLines = true;
    }
    a[k] = Summary(Joined(viewerMs));
    immediate[k] = Summary(Joined(immediateMs));
    b[k] = Summary(Joined(glutMs));
    ab[k] = BlockRatio(viewerMs, glutMs);
    immediateB[k] = BlockRatio(immediateMs, glutMs);
  }
  useGlut();
  DeleteGlyphSets(glutGlyphs);
  useViewer();
  glutDestroyWindow(window);

  // The viewer's share of one core while its timer runs for cpuSeconds on an example:
  // bodies kept or drawn immediately, the picture still (an axis chosen, the motion
  // held) or turning, an unchanged picture left out or drawn on every tick.
  auto cpuOnTimer = [&](int8_t code, bool keep, bool still, bool skip) {
    form.KeepGeometry = keep;
    form.SkipUnchangedFrames = skip;
    Prepare(code);
    if (still) ViewerState.MotionEnabled = false;
    SetControls(form, Defaults(code));
    form.Timer1Timer();  // the new state drawn once before the clock starts
    form.Timer1->start();
    const double cpuStart = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(cpuSeconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    form.Timer1->stop();
    form.KeepGeometry = true;
    form.SkipUnchangedFrames = true;
    ViewerState.MotionEnabled = true;
    return 100.0 * (CpuSeconds() - cpuStart) / (wall.elapsed() / 1000.0);
  };
  std::printf("\nCPU use of the viewer while an example turns on its timer at %dx%d, %d s each (%% of one core):\n\n",
              width, height, cpuSeconds);
  std::printf("| example | bodies kept | bodies drawn immediately |\n|---|---|---|\n");
  for (int8_t code : {int8_t{2}, int8_t{13}}) {
    const double kept = cpuOnTimer(code, true, false, true), drawnImmediately = cpuOnTimer(code, false, false, true);
    std::printf("| %s | %.0f | %.0f |\n", FindExample(code)->Label, kept, drawnImmediately);
  }

  std::printf("\nCPU use of the viewer on its timer at %dx%d, %d s each (%% of one core; the X server not counted):\n\n",
              width, height, cpuSeconds);
  std::printf("| example | still | still, drawn every tick | turning | turning, drawn every tick |\n|---|---|---|---|---|\n");
  for (int8_t code : {int8_t{2}, int8_t{13}, int8_t{23}}) {
    const double still = cpuOnTimer(code, true, true, true), stillEvery = cpuOnTimer(code, true, true, false);
    const double turning = cpuOnTimer(code, true, false, true), turningEvery = cpuOnTimer(code, true, false, false);
    std::printf("| %s | %.1f | %.1f | %.1f | %.1f |\n", FindExample(code)->Label, still, stillEvery, turning, turningEvery);
  }

  std::printf("\nSlowest frame of the value sweep at %dx%d:\n\n", width, height);
  std::printf("- through the window, bodies kept: %.1f ms, %s\n", sweepViewer.ms, sweepViewer.frame.c_str());
  std::printf("- offscreen, bodies kept: %.1f ms, %s\n", sweepKept.ms, sweepKept.frame.c_str());
  std::printf("- offscreen, bodies drawn immediately: %.1f ms, %s\n", sweepImmediate.ms, sweepImmediate.frame.c_str());

  std::printf("\nFrame times at %dx%d, %d frames each in %d blocks (ms); ratios: median of the blocks' ratios "
              "[lowest, highest]:\n\n",
              width, height, frames, kBlocks);
  std::printf("| example | (a) viewer | (a) p90 | (a') viewer, immediate | (b) freeglut | (b) p90 | (c) offscreen |"
              " a / b | a' / b | (c) recording calls | recording / not |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (size_t k = 0; k < kCount; ++k)
    std::printf("| %s | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f [%.2f, %.2f] | %.2f [%.2f, %.2f] | %.2f | %.2f |\n",
                kExamples[k].label, a[k].median, a[k].p90, immediate[k].median, b[k].median, b[k].p90, c[k].median,
                ab[k].median, ab[k].low, ab[k].high, immediateB[k].median, immediateB[k].low, immediateB[k].high,
                recorded[k].median, recorded[k].median / c[k].median);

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
    if (!ms.empty())
      std::printf("\nStart-up to the first frame on screen, median of %zu runs: %.0f ms\n", ms.size(), Median(ms));
  }
  return 0;
}
