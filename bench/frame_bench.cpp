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
// through the window), the viewer's CPU use while 7.2 and 7.6 turn on the timer, and
// start-up and memory against a plain freeglut program of the same lesson.
//
// With --sweep-only: the slowest frame of the sweep through the window, start-up and
// memory against a plain freeglut program (--starts N of each, 10 unless given).
//
// With --explain-only: instead, the time from asking for a pixel's explanation to the
// Lichtrechnung painted, for every example, at 1080p and at 4K (scale 2, in a process of
// its own started with --explain-felt), and the longest gap between the timer's ticks
// while the Lichtrechnung follows a turning body (ExplainTimes).
//
// Sections, in order: measuring (Sample, Summary, BlockRatio); the window (SetControls,
// SizeSurface); explaining a pixel as a student feels it (MeasureFelt, ExplainFelt,
// ExplainTimes); start-up and memory against the yardstick (StartAndMeasure,
// SweptMemory, PrintAgainstYardstick); the value sweep through the window (ViewerSweep);
// (c) offscreen (MeasureOffscreen); (a), (a') and (b) (MeasureAgainstFreeglut); CPU use
// on the timer (PrintCpuOnTimer); the tables (PrintFrameTables); options and main.
#include <GL/freeglut.h>
#include <GL/glext.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench/sweep.h"
#include "core/c_program.h"
#include "core/call_listing.h"
#include "core/context_resources.h"
#include "core/explain.h"
#include "core/frame.h"
#include "examples/example_table.h"
#include "gltools/gltools.h"
#include "platform/gl_surface.h"
#include "platform/offscreen.h"
#include "platform/radio_group.h"
#include "platform/spin_edit.h"
#include "platform/startup.h"
#include "window/calls_window.h"
#include "window/explain_window.h"
#include "window/form.h"

// After Qt: Xlib's macros (Bool, Status, None) clash with Qt's headers.
#include <GL/glx.h>

namespace {
const std::vector<BenchExample> kExamples = AllExamples();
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

// Draws `count` timed frames after a few untimed ones and adds their times to `ms`.
void Sample(std::vector<double>& ms, int count, const std::function<void()>& frame) {
  for (int i = 0; i < warmup / 4; ++i) frame();
  for (int i = 0; i < count; ++i) {
    const auto start = std::chrono::steady_clock::now();
    frame();
    ms.push_back(Since(start));
  }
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

double CpuSeconds() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

TControlValues Defaults(int8_t code) { return DropDownDefaults(code); }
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

// Explaining a pixel in the real window as a student feels it: from the click that asks
// for it to the Lichtrechnung painted with the answer (the computation, the pane's layout
// and its painting), with the timer running and the picture still, in a window of
// 1920x1080 (device pixels times the scale) with the pane docked beside the picture. For
// every example the first point (OpenGL cold: it compiles code for each new lighting
// state, and the very first opens the pane) and the slowest of a grid of points after it.
// Then 7.6's cut-off changed in the calls pane, to the Lichtrechnung painted with the
// change; and 7.6 turning about the y axis for five seconds while the Lichtrechnung follows its
// point: the longest gap between two ticks of the timer, and how many explanations came;
// then the CPU the process uses while the picture stands still with the pane open.
struct FeltTimes {
  std::vector<std::pair<double, double>> perExample;  // cold, slowest warm
  double gap = 0;
  int followed = 0;
  double stillCpu = 0;  // % of a core
  double change = 0;    // the slowest from a change in the calls pane to the pane painted
  double inserted = 0;  // the slowest warm point of 7.6 with calls put in
};

// Counts paint events of a widget.
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }
  ~PaintWatch() override { widget_->removeEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }

 private:
  QWidget* widget_;
};

// From asking for the point's explanation to the pane painted with it, in ms.
double Felt(QApplication& app, TForm1& form, QPoint at) {
  PaintWatch watch(form.ExplainWindow->Text->viewport());
  QElapsedTimer clock;
  clock.start();
  form.ExplainPoint(at);
  while (watch.paints == 0 && clock.elapsed() < 20000) app.processEvents(QEventLoop::WaitForMoreEvents);
  return clock.nsecsElapsed() / 1e6;
}

FeltTimes MeasureFelt(QApplication& app) {
  FeltTimes times;
  TForm1 form;
  Form1 = &form;
  form.FormCreate();
  form.resize(width, height);
  form.show();
  for (int i = 0; i < 50; ++i) app.processEvents();
  form.Timer1->start();
  auto settle = [&](int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  };
  for (const TExample& example : Examples) {
    ViewerState.CurrentExample = example.Code;
    SetControls(form, Defaults(example.Code));
    settle(300);
    const QSize client = form.Surface->size();
    std::vector<QPoint> grid;
    for (int gy = 1; gy <= 4; ++gy)
      for (int gx = 1; gx <= 4; ++gx) grid.emplace_back(client.width() * gx / 5, client.height() * gy / 5);
    const double cold = Felt(app, form, QPoint(client.width() / 2, client.height() / 2));
    settle(300);  // the pane's first opening narrows the picture, and the point is explained again
    double slowest = 0;
    for (const QPoint& at : grid) {
      slowest = std::max(slowest, Felt(app, form, at));
      settle(50);
    }
    times.perExample.emplace_back(cold, slowest);
  }

  // 7.6's cut-off changed in the calls pane, 20 times: from the change to the
  // Lichtrechnung painted with the new frame's numbers.
  for (const TExample& example : Examples)
    if (std::string(example.Label) == "7.6") ViewerState.CurrentExample = example.Code;
  SetControls(form, Defaults(ViewerState.CurrentExample));
  form.ToggleCallsPane();
  settle(300);
  form.ExplainPoint(QPoint(form.Surface->width() / 2, form.Surface->height() / 2));
  settle(500);
  const auto cutoff =
      std::find(CallListing.Lines.begin(), CallListing.Lines.end(), "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)");
  if (cutoff != CallListing.Lines.end())
    for (int change = 0; change < 20; ++change) {
      settle(400);
      QElapsedTimer clock;
      clock.start();
      emit form.CallsWindow->NumberChangeRequested(static_cast<int>(cutoff - CallListing.Lines.begin()), 0,
                                                   change % 2 == 0 ? 30 : 15);
      // Until the frame with the change is on screen and explained.
      const auto shown = [&] {
        return form.OnScreen() && form.OnScreen()->changes == form.Changes() && form.ExplanationIsCurrent();
      };
      while (!shown() && clock.elapsed() < 20000) app.processEvents(QEventLoop::WaitForMoreEvents);
      times.change = std::max(times.change, clock.nsecsElapsed() / 1e6);
    }
  // Calls put in before the plane, as the line's menu puts them in (made with what OpenGL
  // holds, then changed): GL_NORMALIZE switched on, a constant attenuation of 2. Then the
  // slowest of the grid's points, after one to warm up.
  const auto mesh = std::find(CallListing.Lines.begin(), CallListing.Lines.end(),
                              "DrawSurfaceMesh(200, 200, {10, 5}, 2, PlanePoint)");
  if (mesh != CallListing.Lines.end()) {
    const int line = static_cast<int>(mesh - CallListing.Lines.begin());
    emit form.CallsWindow->InsertRequested(line, QStringLiteral("glEnable(GL_NORMALIZE)"));
    settle(300);
    emit form.CallsWindow->FlipRequested(line);
    settle(300);
    emit form.CallsWindow->InsertRequested(line + 1, QStringLiteral("glLightf(GL_LIGHT2, GL_CONSTANT_ATTENUATION, 0)"));
    settle(300);
    emit form.CallsWindow->NumberChangeRequested(line + 1, 0, 2);
    settle(300);
    const QSize client = form.Surface->size();
    Felt(app, form, QPoint(client.width() / 2, client.height() / 2));
    settle(300);
    for (int gy = 1; gy <= 4; ++gy)
      for (int gx = 1; gx <= 4; ++gx) {
        times.inserted =
            std::max(times.inserted, Felt(app, form, QPoint(client.width() * gx / 5, client.height() * gy / 5)));
        settle(50);
      }
    emit form.CallsWindow->ResetAllRequested();
  }
  form.CallsPane->close();

  // 7.6 turning, the Lichtrechnung following the middle of the picture.
  form.RadioGroup1->Item(2)->click();
  form.ExplainPoint(QPoint(form.Surface->width() / 2, form.Surface->height() / 2));
  settle(500);
  QElapsedTimer clock;
  clock.start();
  std::vector<double> ticks;
  QObject::connect(form.Timer1, &QTimer::timeout, &form, [&] { ticks.push_back(clock.nsecsElapsed() / 1e6); });
  QObject::connect(form.ExplainWindow->Text, &QTextEdit::textChanged, &form, [&] { ++times.followed; });
  settle(5000);
  for (size_t k = 1; k < ticks.size(); ++k) times.gap = std::max(times.gap, ticks[k] - ticks[k - 1]);
  // Then still: the motion off, the Lichtrechnung open, nothing changing for ten seconds.
  form.RadioGroup1->Item(0)->click();
  settle(1000);
  const double cpuBefore = CpuSeconds();
  settle(10000);
  times.stillCpu = (CpuSeconds() - cpuBefore) / 10 * 100;
  form.Timer1->stop();
  Form1 = nullptr;
  return times;
}

// The same measurement at 3840x2160 (the window's 1920x1080 at scale 2), in a process of
// its own: Qt takes the scale once, at start.
std::optional<FeltTimes> MeasureFeltAtScale2() {
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_SCALE_FACTOR", "2");
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(),
              {"--explain-felt", "--size", QString("%1x%2").arg(width).arg(height)});
  if (!child.waitForFinished(600000) || child.exitCode() != 0) return std::nullopt;
  FeltTimes times;
  for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
    const QList<QByteArray> words = line.split(' ');
    if (words.size() == 3 && words[0] == "felt")
      times.perExample.emplace_back(words[1].toDouble(), words[2].toDouble());
    if (words.size() == 6 && words[0] == "gap")
      times.gap = words[1].toDouble(), times.followed = words[2].toInt(), times.stillCpu = words[3].toDouble(),
      times.change = words[4].toDouble(), times.inserted = words[5].toDouble();
  }
  if (times.perExample.size() != Examples.size()) return std::nullopt;
  return times;
}

int ExplainFelt(QApplication& app) {
  const FeltTimes times = MeasureFelt(app);
  for (const auto& [cold, warm] : times.perExample) std::printf("felt %.1f %.1f\n", cold, warm);
  std::printf("gap %.1f %d %.2f %.1f %.1f\n", times.gap, times.followed, times.stillCpu, times.change, times.inserted);
  return 0;
}

int ExplainTimes(QApplication& app) {
  std::printf(
      "Explaining a pixel, from the click to the Lichtrechnung painted (ms): a window of %dx%d, and the\n"
      "same at scale 2 (4K: %dx%d device pixels); cold is an example's first point, felt the slowest of\n"
      "16 points after it.\n\n",
      width, height, 2 * width, 2 * height);
  const FeltTimes hd = MeasureFelt(app);
  const std::optional<FeltTimes> uhd = MeasureFeltAtScale2();
  if (!uhd) std::fprintf(stderr, "note: the measurement at scale 2 failed\n");
  std::printf("| example | felt 1080p | cold 1080p | felt 4K | cold 4K |\n|---|---|---|---|---|\n");
  double worst[4] = {0, 0, 0, 0};
  for (size_t k = 0; k < Examples.size(); ++k) {
    const auto [cold, warm] = hd.perExample[k];
    const auto [cold4, warm4] = uhd ? uhd->perExample[k] : std::pair{0.0, 0.0};
    std::printf("| %s | %.0f | %.0f | %.0f | %.0f |\n", Examples[k].Label, warm, cold, warm4, cold4);
    worst[0] = std::max(worst[0], warm), worst[1] = std::max(worst[1], cold);
    worst[2] = std::max(worst[2], warm4), worst[3] = std::max(worst[3], cold4);
  }
  std::printf("| slowest | %.0f | %.0f | %.0f | %.0f |\n", worst[0], worst[1], worst[2], worst[3]);
  std::printf(
      "\nFrom a change of 7.6's cut-off in the calls pane to the Lichtrechnung painted with it, the slowest "
      "of 20: %.0f ms at 1080p, %.0f ms at 4K\n",
      hd.change, uhd ? uhd->change : 0.0);
  std::printf(
      "With calls put in before 7.6's plane (GL_NORMALIZE switched on, a constant attenuation of 2), the slowest "
      "of 16 points: %.0f ms at 1080p, %.0f ms at 4K\n",
      hd.inserted, uhd ? uhd->inserted : 0.0);
  std::printf(
      "Longest gap between ticks while the Lichtrechnung follows a turning 7.6 (5 s): %.0f ms at 1080p "
      "(%d explanations), %.0f ms at 4K (%d explanations)\n",
      hd.gap, hd.followed, uhd ? uhd->gap : 0.0, uhd ? uhd->followed : 0);
  std::printf(
      "CPU while the picture is still and the Lichtrechnung open (10 s): %.1f %% of a core at 1080p, "
      "%.1f %% at 4K\n",
      hd.stillCpu, uhd ? uhd->stillCpu : 0.0);
  return 0;
}
// A program started for the yardstick's comparison: when its first frame was on screen
// (the probe says so, with the frame's size) and what it held four seconds after start.
struct Started {
  double firstFrameMs = -1;
  Memory at4s;
  QSize size;
};

QProcessEnvironment ProbedEnvironment(const QString& probe, const QString& config) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("LD_PRELOAD", probe);
  env.insert("XDG_CONFIG_HOME", config);  // the viewer's first start, with no layout remembered
  return env;
}

// Reads the process's output until a line starts with `sign`; the line, or "" after
// `timeoutMs`.
QString WaitFor(QProcess& process, const QString& sign, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  QString out;
  while (clock.elapsed() < timeoutMs) {
    if (!process.canReadLine() && !process.waitForReadyRead(static_cast<int>(timeoutMs - clock.elapsed()))) break;
    while (process.canReadLine()) {
      const QString line = QString::fromLocal8Bit(process.readLine()).trimmed();
      if (line.startsWith(sign)) return line;
    }
  }
  return {};
}

void End(QProcess& process) {
  process.kill();
  process.waitForFinished(10000);
}

Started StartAndMeasure(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
  Started started;
  QProcess process;
  process.setProcessEnvironment(env);
  process.setProcessChannelMode(QProcess::SeparateChannels);
  process.setStandardErrorFile(QProcess::nullDevice());
  QElapsedTimer clock;
  clock.start();
  process.start(program, args);
  const QString said = WaitFor(process, "first frame", 60000);
  if (said.isEmpty()) {
    std::fprintf(stderr, "%s did not show its first frame\n", qPrintable(program));
    End(process);
    return started;
  }
  started.firstFrameMs = clock.nsecsElapsed() / 1e6;
  const QStringList size = said.section(' ', 2).split('x');
  if (size.size() == 2) started.size = QSize(size[0].toInt(), size[1].toInt());
  QThread::msleep(static_cast<unsigned long>(std::max<qint64>(0, 4000 - clock.elapsed())));
  started.at4s = MemoryOf(static_cast<pid_t>(process.processId()));
  End(process);
  return started;
}

// What a program holds once it has drawn the value sweep (it says "swept").
Memory SweptMemory(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
  QProcess process;
  process.setProcessEnvironment(env);
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start(program, args);
  Memory memory;
  if (!WaitFor(process, "swept", 30 * 60 * 1000).isEmpty())
    memory = MemoryOf(static_cast<pid_t>(process.processId()));
  else
    std::fprintf(stderr, "%s did not finish the sweep\n", qPrintable(program));
  End(process);
  return memory;
}

// Ratios of pairs started one after the other: the median, lowest and highest.
Ratio PairRatio(const std::vector<double>& viewer, const std::vector<double>& yardstick) {
  std::vector<double> ratios;
  for (size_t k = 0; k < viewer.size() && k < yardstick.size(); ++k)
    if (yardstick[k] > 0) ratios.push_back(viewer[k] / yardstick[k]);
  if (ratios.empty()) return {};
  return {Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
          *std::max_element(ratios.begin(), ratios.end())};
}

// Start-up and memory against the yardstick: lesson 7.2 (two lit spheres) as a plain
// freeglut program, the frame's own C program compiled here, and the viewer opening the
// same lesson as an experiment, started alternately `runs` times each. Then the memory of
// each after the value sweep: the viewer's window (this benchmark in a process of its
// own) and a plain freeglut window drawing the frames with the lesson's code.
void PrintAgainstYardstick(const QString& viewer, int runs) {
  const QString here = QCoreApplication::applicationDirPath(), tools = QFileInfo(viewer).absolutePath();
  const QString probe = here + "/libfirst_frame_probe.so";
  QTemporaryDir dir;
  const QProcessEnvironment env = ProbedEnvironment(probe, dir.filePath("config"));
  const QString experiment = dir.filePath("lesson.kavelmor");
  QFile file(experiment);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write("{\"format\": \"kavelmor-experiment\", \"version\": 1, \"example\": \"7.2\"}\n") < 0) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(experiment));
    return;
  }
  file.close();

  // The viewer's picture size on a first start, for the yardstick's window.
  const Started first = StartAndMeasure(viewer, {experiment}, env);
  if (first.firstFrameMs < 0 || first.size.isEmpty()) return;
  const QString source = dir.filePath("lesson.c"), binary = dir.filePath("lesson");
  QProcess make;
  make.start(tools + "/kavelmor-snapshot",
             {"--example", "7.2", "--size", QString("%1x%2").arg(first.size.width()).arg(first.size.height()), "--out",
              dir.filePath("lesson.png"), "--program", source});
  make.waitForFinished(60000);
  QStringList compile = QString(kCompileCommand).split(' ', Qt::SkipEmptyParts);
  const QString compiler = compile.takeFirst();
  compile.replaceInStrings("prog.c", source);
  compile.replaceInStrings(QRegularExpression("^prog$"), binary);
  QProcess cc;
  cc.start(compiler, compile);
  cc.waitForFinished(60000);
  if (make.exitCode() != 0 || cc.exitCode() != 0 || !QFileInfo::exists(binary)) {
    std::fprintf(stderr, "the yardstick could not be made: %s%s\n", make.readAllStandardError().constData(),
                 cc.readAllStandardError().constData());
    return;
  }

  std::vector<double> start[2], rss[2], anon[2];  // [0] the yardstick, [1] the viewer
  for (int run = 0; run < runs; ++run)
    for (int which = 0; which < 2; ++which) {
      const Started s = which == 0 ? StartAndMeasure(binary, {}, env) : StartAndMeasure(viewer, {experiment}, env);
      if (s.firstFrameMs < 0) return;
      start[which].push_back(s.firstFrameMs);
      rss[which].push_back(s.at4s.rss);
      anon[which].push_back(s.at4s.anon);
    }
  const QString size = QString("%1x%2").arg(width).arg(height);
  const Memory sweptYardstick = SweptMemory(here + "/freeglut_lesson", {"--sweep", "--size", size}, env);
  const Memory sweptViewer =
      SweptMemory(QCoreApplication::applicationFilePath(), {"--sweep-child", "--size", size}, env);

  std::printf(
      "\nStart-up and memory against a plain freeglut program of lesson 7.2 (its C program, a %dx%d window), "
      "%d starts each, alternating; ratios viewer / yardstick: median [lowest, highest]:\n\n",
      first.size.width(), first.size.height(), runs);
  std::printf("| | yardstick | viewer | ratio | goal |\n|---|---|---|---|---|\n");
  const auto row = [](const char* what, const std::vector<double>* v, const char* unit, double goal) {
    const Ratio r = PairRatio(v[1], v[0]);
    std::printf("| %s | %.0f %s | %.0f %s | %.2f [%.2f, %.2f] | %s %.2f |\n", what, Median(v[0]), unit, Median(v[1]),
                unit, r.median, r.low, r.high, r.median <= goal ? "met, <=" : "NOT met, <=", goal);
  };
  row("first frame on screen", start, "ms", 1.10);
  row("VmRSS 4 s after start", rss, "MB", 1.30);
  row("RssAnon 4 s after start", anon, "MB", 1.30);
  const double sweptRatio = sweptYardstick.rss > 0 ? sweptViewer.rss / sweptYardstick.rss : 0;
  std::printf("| VmRSS after the value sweep at %s (RssAnon) | %.0f MB (%.0f) | %.0f MB (%.0f) | %.2f | %s 1.50 |\n",
              qPrintable(size), sweptYardstick.rss, sweptYardstick.anon, sweptViewer.rss, sweptViewer.anon, sweptRatio,
              sweptRatio <= 1.50 ? "met, <=" : "NOT met, <=");
}

void PrintSlowest(const char* what, const Slowest& slowest) {
  std::printf("- %s: %.1f ms, %s, with %ld page faults; the same frame again: %.1f ms\n", what, slowest.ms,
              slowest.frame.c_str(), slowest.faults, slowest.againMs);
}

// The sweep through the window, as a user typing the values would see it: one tick a
// frame, the form's timer stopped.
Slowest ViewerSweep(TForm1& form) {
  return Sweep([&](const TControlValues& controls) {
    SetControls(form, controls);
    form.Timer1Timer();
    glFinish();
  });
}
}  // namespace

namespace {
// (c) offscreen: the GL work alone, with the calls recorded or not; the sweep offscreen;
// where a frame's time goes; the text of a frame.
struct OffscreenResults {
  Stats c[kCount], recorded[kCount];
  Slowest sweepImmediate, sweepKept;
};

bool MeasureOffscreen(OffscreenResults& r) {
  std::string why;
  OffscreenTarget target;
  if (!target.Create(width, height, why)) {
    std::fprintf(stderr, "frame_bench: %s\n", why.c_str());
    return 1;
  }
  TContextResources resources([&target] {
    target.MakeCurrent();
    return true;
  });
  resources.Make();
  const TGlyphSets& glyphs = resources.Glyphs();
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
    r.c[k] = Summary(off);
    r.recorded[k] = Summary(on);
  }

  // The sweep offscreen, bodies drawn immediately and from a cache of this context
  // (each value drawn once: every kept body is new to it).
  TGeometryCache& cache = resources.Geometry();
  for (bool keep : {false, true})
    (keep ? r.sweepKept : r.sweepImmediate) = Sweep([&](const TControlValues& controls) {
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
    std::printf(
        "Text of 7.7 (%zu lines) at %dx%d, offscreen, median per line: composed %.0f us, glyph by glyph %.0f us\n\n",
        lines.Lines.size(), width, height, Median(composedMs) * perLine, Median(glyphMs) * perLine);
  }

  resources.Free();
  return true;
}

// (a), (a') and (b): the viewer's window against the lesson's frame in a plain freeglut
// window of the same client size, in alternating blocks.
struct WindowRatios {
  Stats a[kCount], immediate[kCount], b[kCount];
  Ratio ab[kCount], immediateB[kCount];
};

WindowRatios MeasureAgainstFreeglut(TForm1& form) {
  WindowRatios r;
  glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH);
  glutInitWindowSize(width, height);
  const int window = glutCreateWindow("yardstick");
  glutDisplayFunc([] {});  // frames are drawn by the loop below, not on redisplay
  for (int i = 0; i < 20; ++i) glutMainLoopEvent();
  glutSetWindow(window);
  Display* glutDisplay = glXGetCurrentDisplay();
  const GLXDrawable glutDrawable = glXGetCurrentDrawable();
  const GLXContext glutContext = glXGetCurrentContext();
  auto useGlut = [&] {
    if (QOpenGLContext* current = QOpenGLContext::currentContext()) current->doneCurrent();
    glXMakeCurrent(glutDisplay, glutDrawable, glutContext);
  };
  TContextResources glutResources([&] {
    useGlut();
    return true;
  });
  glutResources.Make();
  const TGlyphSets& glutGlyphs = glutResources.Glyphs();
  // The viewer's tick takes its own context; Qt must know that it has to make it current.
  auto useViewer = [&] {
    glXMakeCurrent(glutDisplay, None, nullptr);
    if (QOpenGLContext* current = QOpenGLContext::currentContext()) current->doneCurrent();
  };

  for (size_t k = 0; k < kCount; ++k) {
    const int8_t code = kExamples[k].code;
    std::vector<std::vector<double>> viewerMs(kBlocks), immediateMs(kBlocks), glutMs(kBlocks);
    for (int block = 0; block < kBlocks; ++block) {
      useViewer();
      for (bool keep : {true, false}) {
        form.Resources.KeepGeometry = keep;
        Prepare(code);
        SetControls(form, Defaults(code));
        Sample(keep ? viewerMs[block] : immediateMs[block], frames / kBlocks, [&] {
          form.Timer1Timer();
          glFinish();
        });
      }
      form.Resources.KeepGeometry = true;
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
    r.a[k] = Summary(Joined(viewerMs));
    r.immediate[k] = Summary(Joined(immediateMs));
    r.b[k] = Summary(Joined(glutMs));
    r.ab[k] = BlockRatio(viewerMs, glutMs);
    r.immediateB[k] = BlockRatio(immediateMs, glutMs);
  }
  glutResources.Free();
  useViewer();
  glutDestroyWindow(window);

  return r;
}

void PrintCpuOnTimer(TForm1& form) {
  // The viewer's share of one core while its timer runs for cpuSeconds on an example:
  // bodies kept or drawn immediately, the picture still (an axis chosen, the motion
  // held) or turning, an unchanged picture left out or drawn on every tick.
  auto cpuOnTimer = [&](int8_t code, bool keep, bool still, bool skip) {
    form.Resources.KeepGeometry = keep;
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
    form.Resources.KeepGeometry = true;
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

  std::printf(
      "\nCPU use of the viewer on its timer at %dx%d, %d s each (%% of one core; the X server not counted):\n\n", width,
      height, cpuSeconds);
  std::printf(
      "| example | still | still, drawn every tick | turning | turning, drawn every tick |\n|---|---|---|---|---|\n");
  for (int8_t code : {int8_t{2}, int8_t{13}, int8_t{23}}) {
    const double still = cpuOnTimer(code, true, true, true), stillEvery = cpuOnTimer(code, true, true, false);
    const double turning = cpuOnTimer(code, true, false, true), turningEvery = cpuOnTimer(code, true, false, false);
    std::printf("| %s | %.1f | %.1f | %.1f | %.1f |\n", FindExample(code)->Label, still, stillEvery, turning,
                turningEvery);
  }
}

void PrintFrameTables(const Slowest& sweepViewer, const OffscreenResults& o, const WindowRatios& w) {
  std::printf("\nSlowest frame of the value sweep at %dx%d:\n\n", width, height);
  for (const auto& [what, slowest] :
       {std::pair<const char*, const Slowest&>{"through the window, bodies kept", sweepViewer},
        {"offscreen, bodies kept", o.sweepKept},
        {"offscreen, bodies drawn immediately", o.sweepImmediate}})
    PrintSlowest(what, slowest);

  std::printf(
      "\nFrame times at %dx%d, %d frames each in %d blocks (ms); ratios: median of the blocks' ratios "
      "[lowest, highest]:\n\n",
      width, height, frames, kBlocks);
  std::printf(
      "| example | (a) viewer | (a) p90 | (a') viewer, immediate | (b) freeglut | (b) p90 | (c) offscreen |"
      " a / b | a' / b | (c) recording calls | recording / not |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (size_t k = 0; k < kCount; ++k)
    std::printf(
        "| %s | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f [%.2f, %.2f] | %.2f [%.2f, %.2f] | %.2f | %.2f |\n",
        kExamples[k].label, w.a[k].median, w.a[k].p90, w.immediate[k].median, w.b[k].median, w.b[k].p90, o.c[k].median,
        w.ab[k].median, w.ab[k].low, w.ab[k].high, w.immediateB[k].median, w.immediateB[k].low, w.immediateB[k].high,
        o.recorded[k].median, o.recorded[k].median / o.c[k].median);
}

struct Options {
  const char* viewer = nullptr;
  bool explainOnly = false, explainFelt = false, sweepOnly = false, sweepChild = false;
  int starts = 10;
};

Options ReadOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--explain-only")) o.explainOnly = true;
    if (!std::strcmp(argv[i], "--explain-felt")) o.explainFelt = true;
    if (!std::strcmp(argv[i], "--sweep-only")) o.sweepOnly = true;
    if (!std::strcmp(argv[i], "--sweep-child")) o.sweepChild = true;
    if (!std::strcmp(argv[i], "--starts") && i + 1 < argc) o.starts = std::max(1, std::atoi(argv[++i]));
    if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
      frames = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--cpu-seconds") && i + 1 < argc)
      cpuSeconds = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--viewer") && i + 1 < argc)
      o.viewer = argv[++i];
    else if (!std::strcmp(argv[i], "--size") && i + 1 < argc)
      std::sscanf(argv[++i], "%dx%d", &width, &height);
  }
  frames = std::max(frames, kBlocks);
  return o;
}
}  // namespace

int main(int argc, char** argv) {
  const Options options = ReadOptions(argc, argv);
  const auto application = StartApplication<QApplication>(argc, argv, "frame_bench");
  if (!application) return 1;
  QApplication& app = *application;
  if (options.explainOnly) return ExplainTimes(app);
  if (options.explainFelt) return ExplainFelt(app);

  OffscreenResults offscreen;
  if (!options.sweepOnly && !options.sweepChild && !MeasureOffscreen(offscreen)) return 1;

  TForm1 form;
  Form1 = &form;
  form.FormCreate();
  form.Timer1->stop();  // ticks are driven here, one per measured frame
  form.show();
  SizeSurface(app, form);
  const Slowest sweepViewer = ViewerSweep(form);
  if (options.sweepChild) {
    // Measured from outside, by the benchmark that started it, until it is ended.
    std::puts("swept");
    std::fflush(stdout);
    return app.exec();
  }
  if (options.sweepOnly) {
    std::printf("Slowest frame of the value sweep at %dx%d:\n\n", width, height);
    PrintSlowest("through the window, bodies kept", sweepViewer);
  } else {
    const WindowRatios ratios = MeasureAgainstFreeglut(form);
    PrintCpuOnTimer(form);
    PrintFrameTables(sweepViewer, offscreen, ratios);
  }
  if (options.viewer != nullptr) PrintAgainstYardstick(options.viewer, options.starts);
  return 0;
}
