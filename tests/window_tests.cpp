// The real window as the X server shows it: read back from the screen, not from an
// offscreen framebuffer. Run at the display scale of the environment (the suite runs
// it at QT_SCALE_FACTOR 1 and 2) and, under a real window manager, for how the window
// comes up.
#include <QApplication>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "examples/example_table.h"
#include "platform/gl_surface.h"
#include "platform/radio_group.h"
#include "platform/spin_edit.h"
#include "tests/form_driver.h"
#include "tests/render_fixture.h"
#include "window/experiment_io.h"
#include "window/explain_window.h"

#include <sys/resource.h>

// After Qt: Xlib's macros (Bool, Status, None) clash with Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {
class RealWindow : public ::testing::Test {
 protected:
  void SetUp() override { form = MakeForm(); }
  void TearDown() override {
    Form1 = nullptr;
    form.reset();
  }
  std::unique_ptr<TForm1> form;
};
}  // namespace

// What the X server shows in the drawing surface is what the offscreen path draws for
// the same size, scale and state, pixel for pixel, wherever no control group covers it
// (also after ticks that drew nothing): the title and the red spot among it, scaled by
// the display's ratio.
TEST_F(RealWindow, ShowsWhatTheOffscreenPathDraws) {
  form->resize(1000, 700);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  ASSERT_TRUE(ChooseByMouse(*form, "7.6"));
  form->Timer1Timer();
  QTest::qWait(200);
  form->Timer1Timer();  // the frame now on screen
  QApplication::processEvents();

  const double ratio = form->Surface->devicePixelRatio();
  std::printf("device pixel ratio %.2f\n", ratio);
  const QImage shown =
      form->Surface->screen()->grabWindow(form->Surface->winId()).toImage().convertToFormat(QImage::Format_RGB888);
  const QSize size(static_cast<int>(form->Surface->width() * ratio), static_cast<int>(form->Surface->height() * ratio));
  ASSERT_EQ(shown.size(), size);
  EXPECT_EQ(form->Resources.Glyphs().PixelRatio, ratio);

  FrameRenderer offscreen(size.width(), size.height(), ratio);
  const QImage drawn = offscreen.Draw(ViewerState.CurrentExample, DropDownDefaults(ViewerState.CurrentExample));

  // The control groups stand over the picture; everything else must match.
  QList<QRect> covered;
  for (QWidget* group : {static_cast<QWidget*>(form->Panel1), static_cast<QWidget*>(form->Panel2),
                         static_cast<QWidget*>(form->RadioGroup1), static_cast<QWidget*>(form->RadioGroup2)}) {
    const QRect r(group->mapTo(form->ClientArea, QPoint(0, 0)) - form->Surface->position(), group->size());
    covered << QRect(std::floor(r.left() * ratio) - 1, std::floor(r.top() * ratio) - 1,
                     std::ceil(r.width() * ratio) + 2, std::ceil(r.height() * ratio) + 2);
  }
  const auto expectSame = [&](const QImage& onScreen, const QImage& offscreenDrawn) {
    int compared = 0, differing = 0;
    QPoint firstDifference;
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x) {
        if (std::any_of(covered.begin(), covered.end(), [&](const QRect& r) { return r.contains(x, y); })) continue;
        ++compared;
        if (onScreen.pixel(x, y) != offscreenDrawn.pixel(x, y) && differing++ == 0) firstDifference = {x, y};
      }
    EXPECT_GT(compared, size.width() * size.height() / 2);
    EXPECT_EQ(differing, 0) << "first at (" << firstDifference.x() << ", " << firstDifference.y() << ")";
  };
  expectSame(shown, drawn);

  // A changed value, then ticks that draw nothing: the screen keeps the new state's picture.
  form->Wert1->SetValue(20);
  for (int i = 0; i < 21; ++i) form->Timer1Timer();
  QTest::qWait(100);
  TControlValues tilted = DropDownDefaults(ViewerState.CurrentExample);
  tilted.Wert1 = 20;
  const QImage drawnTilted = offscreen.Draw(ViewerState.CurrentExample, tilted);
  ASSERT_NE(drawnTilted, drawn);
  expectSame(
      form->Surface->screen()->grabWindow(form->Surface->winId()).toImage().convertToFormat(QImage::Format_RGB888),
      drawnTilted);

  // And the two things a student looks for, where the scene puts them at this ratio.
  const QPoint spot = offscreen.Project(0, 0);
  EXPECT_TRUE(ColourNear(shown, spot, {255, 0, 0}, 0)) << "the spot";
  const QPoint title = offscreen.Project(-6, 10);
  EXPECT_GT(CountColour(shown, QRect(title.x(), title.y() - 22 * ratio, 200 * ratio, 26 * ratio), kBlack, 0),
            100 * ratio * ratio)
      << "the title";
}

// Where the Lichtrechnung looks, a crosshair marks the point in the picture on screen,
// leaving the pixel itself as it is; the saved picture (the offscreen path) has none,
// and with the pane closed the screen has none either.
TEST_F(RealWindow, TheExplainedPointIsMarkedOnScreenButNotOffscreen) {
  form->resize(1000, 700);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  ASSERT_TRUE(ChooseByMouse(*form, "7.1"));
  form->Timer1Timer();
  const QPoint at(320, 150);  // clear of the control groups, which stand where the designed window puts them
  form->ExplainPoint(at);
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->ExplainWindow->isVisible(); }));
  // The pane narrows the picture, and the point follows its place of the scene (the
  // sooner, the slower a frame: at scale 2 before the screen is read). Once the picture
  // has its size, the point is explained there.
  QSize before;
  for (int round = 0; round < 20 && before != form->Surface->size(); ++round) {
    before = form->Surface->size();
    form->Timer1Timer();
    QTest::qWait(2 * TForm1::kFollowMilliseconds);
  }
  form->ExplainPoint(at);
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->ExplanationIsCurrent(); }));
  ASSERT_EQ(form->ExplainedPoint(), std::optional<QPoint>(at));
  const double ratio = form->Surface->devicePixelRatio();
  const int t = std::max(1, static_cast<int>(ratio + 0.5));
  const QPoint pixel(static_cast<int>(at.x() * ratio), static_cast<int>(at.y() * ratio));
  const QRect near(pixel - QPoint(20 * t, 20 * t), QSize(40 * t + 1, 40 * t + 1));
  const QRect marker(pixel - QPoint(12 * t, 12 * t), QSize(24 * t + 1, 24 * t + 1));
  const auto differences = [&] {
    form->Timer1Timer();
    QTest::qWait(150);
    form->Timer1Timer();
    QApplication::processEvents();
    const QImage shown =
        form->Surface->screen()->grabWindow(form->Surface->winId()).toImage().convertToFormat(QImage::Format_RGB888);
    const QImage saved = form->RenderPicture();
    EXPECT_EQ(shown.size(), saved.size());
    std::vector<QPoint> differing;
    for (int y = near.top(); y <= near.bottom(); ++y)
      for (int x = near.left(); x <= near.right(); ++x)
        if (shown.pixel(x, y) != saved.pixel(x, y)) differing.emplace_back(x, y);
    return std::pair{differing, shown};
  };
  const auto [marked, shown] = differences();
  EXPECT_GE(marked.size(), static_cast<size_t>(4 * 8 * t * t))
      << "four white arms of 8 by 1 (their black edges vanish on black)";
  for (const QPoint& p : marked) {
    EXPECT_TRUE(marker.contains(p)) << p.x() << "," << p.y() << " is far from the point";
    EXPECT_GT(std::max(std::abs(p.x() - pixel.x()), std::abs(p.y() - pixel.y())), t)
        << "the pixel and its neighbours stay";
  }
  EXPECT_EQ(shown.pixel(pixel + QPoint(1 + 7 * t, 0)), qRgb(255, 255, 255)) << "the right arm";
  EXPECT_EQ(shown.pixel(pixel - QPoint(0, 7 * t)), qRgb(255, 255, 255)) << "the upper arm";

  form->ExplainPane->close();
  EXPECT_TRUE(differences().first.empty()) << "closed, the Lichtrechnung marks nothing";
}

// Under a real window manager the viewer comes up maximised over the work area, and the
// control groups stand where the designed 642 x 453 window puts them, whatever size the
// window then takes.
TEST_F(RealWindow, ComesUpMaximisedWithTheGroupsInPlace) {
  if (!qEnvironmentVariableIsSet("KAVELMOR_WINDOW_MANAGER")) GTEST_SKIP() << "runs under a window manager only";
  form->ShowMaximisedAtStart();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->isMaximized(); }, 5000));
  QTest::qWait(300);  // the manager's final configure
  const QRect available = form->screen()->availableGeometry();
  std::printf("work area %dx%d+%d+%d, frame %dx%d+%d+%d\n", available.width(), available.height(), available.x(),
              available.y(), form->frameGeometry().width(), form->frameGeometry().height(), form->frameGeometry().x(),
              form->frameGeometry().y());
  EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
  EXPECT_TRUE(form->windowHandle()->windowStates() & Qt::WindowMaximized);
  EXPECT_EQ(form->frameGeometry(), available) << "the frame fills the work area";
  EXPECT_GT(form->geometry().top(), form->frameGeometry().top()) << "the manager's title bar stands above it";
  EXPECT_GT(form->Surface->width(), 642) << "the drawing surface grew with the window";

  const auto groups = DesignedGroupPlaces(*form);
  for (const auto& g : groups) {
    EXPECT_EQ(g.group->geometry(), g.geometry) << g.group->metaObject()->className();
    EXPECT_TRUE(g.group->isVisible());
    // Where the X server has it: the same place within the client area.
    const QPoint onScreen = g.group->mapToGlobal(QPoint(0, 0)) - form->ClientArea->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(onScreen, g.geometry.topLeft());
  }
}

namespace {
// Resizes a window as the window manager does when the user drags its edge: through the
// X server, not through Qt.
bool ResizeThroughTheServer(QWidget* window, int width, int height) {
  return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowsize"), QString::number(window->winId()),
                                                       QString::number(width), QString::number(height)}) == 0;
}

// The size of each docked pane (the calls pane above the Lichtrechnung) once the layout
// has settled.
std::vector<QSize> SettledPaneSizes(TForm1& form) {
  std::vector<QSize> sizes, before;
  for (int round = 0; round < 40; ++round) {
    QTest::qWait(100);
    sizes.clear();
    for (QDockWidget* pane : {form.CallsPane, form.ExplainPane}) sizes.push_back(pane->size());
    if (sizes == before) break;
    before = sizes;
  }
  return sizes;
}
}  // namespace

// Under a real window manager: a window made far smaller than the control groups' design
// squeezes the panes; maximised again, they get back the widths they had and, one above the
// other as 7.6's calls and its disc explained leave them, the heights, and ended while it is
// that small, the layout remembered is the last usable one: after a restart the panes have
// their widths, not the squeezed ones.
TEST_F(RealWindow, ShrunkThenMaximisedTheWindowGivesThePanesBackTheirSizes) {
  if (!qEnvironmentVariableIsSet("KAVELMOR_WINDOW_MANAGER")) GTEST_SKIP() << "runs under a window manager only";
  form->ShowMaximisedAtStart();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->isMaximized(); }, 5000));
  ASSERT_TRUE(ChooseByMouse(*form, "7.6"));
  form->ToggleCallsPane();
  form->ExplainPoint(QPoint(form->Surface->width() / 2, form->Surface->height() / 2));
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->CallsPane->isVisible() && form->ExplainPane->isVisible(); }));
  const std::vector<QSize> sizes = SettledPaneSizes(*form);
  ASSERT_GE(sizes[0].width(), 300);
  const auto shrink = [this, &sizes] {
    form->showNormal();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form->isMaximized(); }, 5000));
    ASSERT_TRUE(ResizeThroughTheServer(form.get(), 120, 90));
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->width() < 642; }, 5000)) << form->width();
    const std::vector<QSize> squeezed = SettledPaneSizes(*form);
    ASSERT_LT(squeezed[0].width(), sizes[0].width()) << "the small window squeezes the panes";
  };
  ASSERT_NO_FATAL_FAILURE(shrink());
  form->showMaximized();
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->isMaximized(); }, 5000));
  std::vector<QSize> back = SettledPaneSizes(*form);
  for (size_t k = 0; k < sizes.size(); ++k) {
    EXPECT_NEAR(back[k].width(), sizes[k].width(), 2) << "pane " << k << " maximised again";
    EXPECT_NEAR(back[k].height(), sizes[k].height(), 2) << "pane " << k << " maximised again";
  }

  ASSERT_NO_FATAL_FAILURE(shrink());
  form->close();  // closing saves the layout (to this run's own settings folder)
  form.reset();
  form = MakeForm();
  form->ShowAsLeft();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->isMaximized(); }, 5000)) << "the last usable layout";
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->CallsPane->isVisible() && form->ExplainPane->isVisible(); }));
  back = SettledPaneSizes(*form);
  for (size_t k = 0; k < sizes.size(); ++k)
    EXPECT_NEAR(back[k].width(), sizes[k].width(), 2) << "pane " << k << " after a restart";
  QSettings(QStringLiteral("kavelmor"), QStringLiteral("kavelmor")).clear();
}

namespace {
// The manager's stacking order of its clients, bottom to top (_NET_CLIENT_LIST_STACKING).
std::vector<unsigned long> ClientStacking() {
  Display* display = XOpenDisplay(nullptr);
  std::vector<unsigned long> clients;
  if (display == nullptr) return clients;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom stacking = XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False);
  if (XGetWindowProperty(display, DefaultRootWindow(display), stacking, 0, 1024, False, XA_WINDOW, &type, &format,
                         &count, &after, &data) == Success &&
      data != nullptr) {
    const auto* windows = reinterpret_cast<const unsigned long*>(data);
    clients.assign(windows, windows + count);
    XFree(data);
  }
  XCloseDisplay(display);
  return clients;
}
}  // namespace

// Under a real window manager a floating pane is a tool window of the main window: when
// the main window is raised and activated (as a click in it does), the pane stays above
// it; a docked pane lies inside it.
TEST_F(RealWindow, FloatingPanesStayAboveTheWindow) {
  if (!qEnvironmentVariableIsSet("KAVELMOR_WINDOW_MANAGER")) GTEST_SKIP() << "runs under a window manager only";
  form->ShowMaximisedAtStart();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  form->ToggleCallsPane();
  form->ExplainPoint(QPoint(200, 200));
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->CallsPane->isVisible() && form->ExplainPane->isVisible(); }));
  for (QDockWidget* pane : {form->CallsPane, form->ExplainPane})
    EXPECT_TRUE(form->frameGeometry().contains(QRect(pane->mapToGlobal(QPoint(0, 0)), pane->size())));

  form->ExplainPane->setFloating(true);
  form->ExplainPane->move(form->geometry().center() - QPoint(100, 100));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form->ExplainPane));
  const unsigned long main = form->winId(), pane = form->ExplainPane->winId();
  for (int round = 0; round < 3; ++round) {
    form->raise();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::qWait(300);  // the manager restacks
    const std::vector<unsigned long> order = ClientStacking();
    const auto mainAt = std::find(order.begin(), order.end(), main),
               paneAt = std::find(order.begin(), order.end(), pane);
    ASSERT_NE(mainAt, order.end());
    ASSERT_NE(paneAt, order.end());
    EXPECT_GT(paneAt - order.begin(), mainAt - order.begin()) << "round " << round << ": the pane above the window";
  }
}

// A floating pane that the window brings back from the settings after a restart stands
// above the window from the start, as main() shows it, with nobody raising it, and stays
// above when the window is activated.
TEST_F(RealWindow, FloatingPaneRestoredAfterARestartStaysAboveTheWindow) {
  if (!qEnvironmentVariableIsSet("KAVELMOR_WINDOW_MANAGER")) GTEST_SKIP() << "runs under a window manager only";
  form->ShowMaximisedAtStart();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  form->ToggleCallsPane();
  form->CallsPane->setFloating(true);
  form->CallsPane->move(form->geometry().center() - QPoint(100, 100));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form->CallsPane));
  QTest::qWait(300);
  form->close();  // closing saves the layout (to this run's own settings folder)
  form.reset();

  form = MakeForm();
  form->ShowAsLeft();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->CallsPane->isFloating() && form->CallsPane->isVisible(); }));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form->CallsPane));
  const unsigned long main = form->winId(), pane = form->CallsPane->winId();
  for (const bool activated : {false, true}) {
    if (activated) {
      form->raise();
      form->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    QTest::qWait(300);  // the manager stacks
    const std::vector<unsigned long> order = ClientStacking();
    const auto mainAt = std::find(order.begin(), order.end(), main),
               paneAt = std::find(order.begin(), order.end(), pane);
    ASSERT_NE(mainAt, order.end());
    ASSERT_NE(paneAt, order.end());
    EXPECT_GT(paneAt - order.begin(), mainAt - order.begin())
        << (activated ? "after the window was activated" : "as it came up") << ": the pane above the window";
  }
}

namespace {
// The window's name as the window manager reads it (_NET_WM_NAME).
QString WindowName(unsigned long window) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return {};
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  QString name;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                         XInternAtom(display, "UTF8_STRING", False), &type, &format, &count, &after,
                         &data) == Success &&
      data != nullptr) {
    name = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count));
    XFree(data);
  }
  XCloseDisplay(display);
  return name;
}

// xdotool with these arguments, waited for.
bool Xdotool(const QStringList& arguments) {
  QProcess xdotool;
  xdotool.start(QStringLiteral("xdotool"), arguments);
  return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
}

// Answers the question before the window ends with a key pressed through the X server,
// once it shows, and keeps what it asked.
class QuestionAnswer {
 public:
  explicit QuestionAnswer(QString key) : key_(std::move(key)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || box->objectName() != QStringLiteral("SaveQuestion") || !box->isActiveWindow()) return;
      timer_.stop();
      asked = box->text();
      // Pressed while the question's own loop runs: started, not waited for here.
      QProcess::startDetached(QStringLiteral("xdotool"), {"key", key_});
    });
    timer_.start(50);
  }
  QString asked;

 private:
  QString key_;
  QTimer timer_;
};
}  // namespace

// Under a real window manager, the window asked to close (Alt+F4, the close button of its
// title bar) with a changed note of the experiment in play asks first; Escape cancels and
// the window stays with the note; Return takes Speichern, which saves and ends. The
// title the manager shows marks the changed state.
TEST_F(RealWindow, ClosingWithUnsavedWorkAsksFirst) {
  if (!qEnvironmentVariableIsSet("KAVELMOR_WINDOW_MANAGER")) GTEST_SKIP() << "runs under a window manager only";
  QTemporaryDir dir;
  const QString file = dir.filePath("hausaufgabe.kavelmor");
  form->resize(1000, 700);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  ASSERT_TRUE(ChooseByMouse(*form, "7.3"));
  SaveExperiment(*form, file);
  const unsigned long window = form->winId();
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return WindowName(window) == QString::fromUtf8("hausaufgabe.kavelmor \u2013 Projekt KAVELMOR");
  })) << WindowName(window).toStdString();
  form->NoteEdit->setPlainText(QStringLiteral("Zu Hause weiter"));
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return WindowName(window) == QString::fromUtf8("hausaufgabe.kavelmor* \u2013 Projekt KAVELMOR");
  })) << WindowName(window).toStdString();
  const QString question = QString::fromUtf8("\u00c4nderungen am Versuch \u201ehausaufgabe.kavelmor\u201c speichern?");

  const struct {
    const char* way;
    std::function<bool()> close;
  } ways[] = {
      {"Alt+F4",
       [] {
         return Xdotool({"key", "alt+F4"});
       }},
      {"close button",
       [this] {
         // At the right end of the manager's title bar.
         const QRect frame = form->frameGeometry();
         const int bar = form->geometry().top() - frame.top();
         const QPoint button(frame.right() - bar / 2 - 2, frame.top() + bar / 2);
         return Xdotool({"mousemove", QString::number(button.x()), QString::number(button.y()), "click", "1"});
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QuestionAnswer escape(QStringLiteral("Escape"));
    ASSERT_TRUE(way.close());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !escape.asked.isEmpty() && QApplication::activeModalWidget() == nullptr; },
                                10000));
    EXPECT_EQ(escape.asked, question);
    QTest::qWait(300);
    EXPECT_TRUE(form->isVisible()) << "Escape cancels";
    EXPECT_EQ(form->NoteEdit->toPlainText(), QStringLiteral("Zu Hause weiter"));
  }
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  QuestionAnswer save(QStringLiteral("Return"));
  ASSERT_TRUE(Xdotool({"key", "alt+F4"}));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, 10000)) << "Speichern ends";
  EXPECT_EQ(save.asked, question);
  TExperimentFile read;
  ASSERT_EQ(ReadExperimentFile(file.toStdString(), read), "");
  EXPECT_EQ(read.note, "Zu Hause weiter");
}

int main(int argc, char** argv) { return RunRenderTests(argc, argv, /*widgets=*/true); }

// The first frame of a body larger than any before takes its memory on 2 MB pages: 7.2's
// two spheres of 255 slices and stacks (about 28 MB of the rasteriser's bins) fault in a
// few dozen pages, not the 7,000 that 4 kB pages took, at 14 us each on a virtual
// machine. Nothing was faulted in ahead for it: the process holds the memory only once
// the frame needs it.
TEST_F(RealWindow, ALargeNewBodyFindsItsMemoryReady) {
  std::ifstream modes("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string line;
  std::getline(modes, line);
  if (line.find("[never]") != std::string::npos || line.empty())
    GTEST_SKIP() << "the kernel gives no 2 MB pages on request";
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizer's allocator keeps a heap of its own";
#endif
  form->resize(1000, 700);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  ASSERT_TRUE(ChooseByMouse(*form, "7.2"));
  form->Timer1Timer();
  // The picture stands: nothing is faulted in ahead meanwhile. (Run in a process of its
  // own: the first frame of the process is this test's.)
  const long shown = ResidentKilobytes();
  QTest::qWait(3000);
  const long rssBefore = ResidentKilobytes();
  EXPECT_LT(rssBefore - shown, 16 * 1024) << "memory taken while nothing was drawn";
  form->Wert3->SetValue(41);
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  form->Timer1Timer();
  glFinish();
  getrusage(RUSAGE_SELF, &after);
  const long faults = after.ru_minflt - before.ru_minflt;
  const long grown = ResidentKilobytes() - rssBefore;
  std::printf("page faults in the first frame of 7.2 with Value3 = 41: %ld; resident memory grew by %ld kB\n", faults,
              grown);
  EXPECT_LT(faults, 1000);
  EXPECT_GT(grown, 16 * 1024) << "the large body's memory was taken only when it was drawn";
}
