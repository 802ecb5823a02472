// kavelmor-snapshot and kavelmor run as a user runs them: exit codes, messages and files.
#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/scene_view.h"

namespace {
struct ToolRun {
  int exitCode;
  QString stdOut, stdErr;
};

ToolRun Start(const char* program, const QStringList& args, const QProcessEnvironment& env) {
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(program, args);
  process.waitForFinished(120000);
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromLocal8Bit(process.readAllStandardOutput()), QString::fromLocal8Bit(process.readAllStandardError())};
}

ToolRun Snapshot(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  return Start(SNAPSHOT_TOOL, args, env);
}
}  // namespace

TEST(SnapshotTool, WritesAPngOfTheSizeAsked) {
  QTemporaryDir dir;
  const QString out = dir.filePath("frame.png");
  const ToolRun run = Snapshot({"--out", out, "--example", "7.10", "--size", "321x123", "--parallel", "--axes"});
  ASSERT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
  QImage image(out);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(321, 123));
  EXPECT_EQ(image.pixelColor(3, 3), QColor(255, 255, 230)) << "the cream background";
}

TEST(SnapshotTool, BadArgumentsExitWithStatus2AndNameTheArgument) {
  QTemporaryDir dir;
  const QString out = dir.filePath("bad.png");
  const struct {
    QStringList args;
    const char* named;
  } cases[] = {
      {{"--example", "7.1"}, "--out"},
      {{"--out", out, "--example", "8.1"}, "--example"},
      {{"--out", out, "--values", "1,2,x"}, "--values"},
      {{"--out", out, "--axis", "q"}, "--axis"},
      {{"--out", out, "--angle", "30"}, "--angle"},
      {{"--out", out, "--size", "9000x10"}, "--size"},
      {{"--out", out, "--frobnicate"}, "--frobnicate"},
      {{"--out", out, "--size"}, "--size"},
      {{"--out", out, "--scale", "5"}, "--scale"},
      {{"--out", out, "--scale", "0"}, "--scale"},
  };
  for (const auto& c : cases) {
    const ToolRun run = Snapshot(c.args);
    EXPECT_EQ(run.exitCode, 2) << c.args.join(' ').toStdString();
    EXPECT_TRUE(run.stdErr.contains(c.named)) << run.stdErr.toStdString();
    EXPECT_EQ(run.stdErr.count('\n'), 1) << "one line: " << run.stdErr.toStdString();
    EXPECT_FALSE(QFile::exists(out));
  }
  const ToolRun help = Snapshot({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.stdOut.contains("--example"));
  EXPECT_TRUE(help.stdOut.contains("--scale"));
  const ToolRun version = Snapshot({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_TRUE(version.stdOut.startsWith("kavelmor-snapshot " KAVELMOR_VERSION "\n")) << version.stdOut.toStdString();
}

TEST(SnapshotTool, NoDisplayOrUnwritableFileFailsWithStatus1AndNoFile) {
  QTemporaryDir dir;
  const QString out = dir.filePath("none.png");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  ToolRun run = Snapshot({"--out", out}, env);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.stdErr.contains("display")) << run.stdErr.toStdString();
  EXPECT_FALSE(QFile::exists(out));

  run = Snapshot({"--out", dir.filePath("no/such/folder/x.png")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.stdErr.contains("cannot write")) << run.stdErr.toStdString();
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 0)
      << "no partial or temporary file is left";
}

namespace {
// The bounding box of the black pixels in a rectangle.
QRect BlackBox(const QImage& image, const QRect& within) {
  QRect box;
  for (int y = within.top(); y <= within.bottom(); ++y)
    for (int x = within.left(); x <= within.right(); ++x)
      if (image.valid(x, y) && image.pixelColor(x, y) == QColor(0, 0, 0)) box |= QRect(x, y, 1, 1);
  return box;
}
}  // namespace

// --scale R renders as on a screen of scale R: the picture is R times the client area,
// the scene scales with it, and the text is R times as tall, as on a high-DPI display.
TEST(SnapshotTool, TextScalesWithTheScale) {
  QTemporaryDir dir;
  QRect titleAtOne;
  for (double scale : {1.0, 1.25, 1.5, 2.0, 3.0}) {
    const QString out = dir.filePath(QString("scale%1.png").arg(scale));
    const ToolRun run = Snapshot({"--out", out, "--example", "7.6", "--size", "320x200", "--scale", QString::number(scale)});
    ASSERT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
    const QImage image(out);
    const int w = static_cast<int>(std::lround(320 * scale)), h = static_cast<int>(std::lround(200 * scale));
    ASSERT_EQ(image.size(), QSize(w, h)) << scale;
    // The title starts at (-6, 10) and stands above its start.
    const QPoint start = scene_view::Project(-6, 10, 0, w, h, true);
    const QRect title = BlackBox(image, QRect(start.x() - 5, start.y() - 40 * scale, 160 * scale, 50 * scale));
    if (scale == 1.0) titleAtOne = title;
    SCOPED_TRACE(testing::Message() << "scale " << scale << ": title " << title.width() << "x" << title.height());
    EXPECT_NEAR(title.height(), titleAtOne.height() * scale, std::max(1.5, 0.05 * title.height()));
    EXPECT_NEAR(title.width(), titleAtOne.width() * scale, 0.06 * title.width() + 2);
    EXPECT_NEAR(title.left(), start.x(), 2 * scale) << "the text starts where the scene puts it";
    // The spot sits where the scene puts it at any scale.
    const QPoint spot = scene_view::Project(0, 0, 0, w, h, true);
    EXPECT_EQ(image.pixelColor(spot), QColor(255, 0, 0));
  }
}

// The half axes of example 7.3 are printed with the locale's decimal separator: a point
// and a comma locale give pictures that differ only where the two numbers stand.
TEST(SnapshotTool, NumbersFollowTheLocaleOfTheEnvironment) {
  QTemporaryDir dir;
  QImage images[2];
  const char* locales[2] = {"C", "de_DE.UTF-8"};
  for (int k = 0; k < 2; ++k) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("LANG");
    env.remove("LC_NUMERIC");
    env.insert("LC_ALL", locales[k]);
    const QString out = dir.filePath(QString("numbers%1.png").arg(k));
    const ToolRun run = Snapshot({"--out", out, "--example", "7.3", "--size", "1280x800"}, env);
    ASSERT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
    images[k] = QImage(out);
  }
  auto pixel = [&](double x, double y) { return scene_view::Project(x, y, 0, 1280, 800, true); };
  const QRect numberA(pixel(6.5, -10) - QPoint(2, 16), QSize(50, 22));
  const QRect numberB(pixel(6.5, -10.8) - QPoint(2, 16), QSize(50, 22));
  int inA = 0, inB = 0, outside = 0;
  for (int y = 0; y < 800; ++y)
    for (int x = 0; x < 1280; ++x)
      if (images[0].pixel(x, y) != images[1].pixel(x, y)) {
        if (numberA.contains(x, y))
          ++inA;
        else if (numberB.contains(x, y))
          ++inB;
        else
          ++outside;
      }
  EXPECT_GT(inA, 0) << "6.00 against 6,00";
  EXPECT_GT(inB, 0) << "4.00 against 4,00";
  EXPECT_EQ(outside, 0);
}

// Example 7.7's light colours start at zero and are written only by Value2 = 0..3; in a
// process where none was chosen, the bodies under the black lights are black.
TEST(SnapshotTool, LightColoursNeverChosenLeaveTheBodiesBlack) {
  QTemporaryDir dir;
  const QString out = dir.filePath("black.png");
  const ToolRun run = Snapshot({"--out", out, "--example", "7.7", "--values", "1,7,0", "--size", "1280x800"});
  ASSERT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
  const QImage image(out);
  for (auto [x, y, z] : {std::tuple{0.0, -3.0, 1.5}, {0.0, 3.0, 1.5}, {-6.0, -3.0, 1.5}, {-6.0, 3.0, 1.5}})
    EXPECT_EQ(image.pixelColor(scene_view::Project(x, y, z, 1280, 800, true)), QColor(0, 0, 0)) << x << ", " << y;
}

// --help and --version answer without a window (and so without a display); any other
// argument is refused in one line that names it.
TEST(Viewer, AnswersHelpAndVersionAndRefusesAnythingElse) {
  QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
  noDisplay.remove("DISPLAY");
  noDisplay.remove("WAYLAND_DISPLAY");
  const ToolRun help = Start(VIEWER, {"--help"}, noDisplay);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.stdOut.startsWith("usage: kavelmor")) << help.stdOut.toStdString();
  EXPECT_TRUE(help.stdErr.isEmpty()) << help.stdErr.toStdString();
  const ToolRun version = Start(VIEWER, {"--version"}, noDisplay);
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.stdOut, "kavelmor " KAVELMOR_VERSION "\n");
  for (const QStringList& args : {QStringList{"--frobnicate"}, QStringList{"7.6"}, QStringList{"-platform", "xcb"},
                                  QStringList{"--Help"}}) {
    const ToolRun run = Start(VIEWER, args, QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
    EXPECT_EQ(run.stdErr.count('\n'), 1) << run.stdErr.toStdString();
    EXPECT_TRUE(run.stdErr.contains(args[0])) << run.stdErr.toStdString();
  }
}

// The viewer without an X display says so in one line, with how to get one, and ends.
TEST(Viewer, WithoutADisplaySaysSoAndExitsWithStatus1) {
  for (const char* display : {"", ":1234"}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    env.remove("WAYLAND_DISPLAY");
    const ToolRun run = Start(VIEWER, {}, env);
    EXPECT_EQ(run.exitCode, 1) << "DISPLAY=" << display;
    EXPECT_EQ(run.stdErr.count('\n'), 1) << run.stdErr.toStdString();
    EXPECT_TRUE(run.stdErr.startsWith("kavelmor: ")) << run.stdErr.toStdString();
    EXPECT_TRUE(run.stdErr.contains("xvfb-run")) << run.stdErr.toStdString();
  }
}
