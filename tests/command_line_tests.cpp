// kavelmor-snapshot and kavelmor run as a user runs them: exit codes, messages and files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <thread>
#include <tuple>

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
          QString::fromLocal8Bit(process.readAllStandardOutput()),
          QString::fromLocal8Bit(process.readAllStandardError())};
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
      // A changed line: the syntax, then lines read against 7.6's listing (line 10 is
      // glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)).
      {{"--out", out, "--example", "7.6", "--set", "10"}, "--set"},
      {{"--out", out, "--example", "7.6", "--set", "0=glEnable(GL_LIGHT0)"}, "--set"},
      {{"--out", out, "--example", "7.6", "--set", "99=glEnable(GL_LIGHT0)"}, "die Liste hat 14 Zeilen"},
      {{"--out", out, "--example", "7.6", "--set", "10=glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 95)"}, "GL_SPOT_CUTOFF"},
      {{"--out", out, "--example", "7.6", "--set", "10=glLightf(GL_LIGHT1, GL_SPOT_CUTOFF, 30)"},
       "weicht von \u201eglLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)\u201c in der Liste ab"},
      {{"--out", out, "--example", "7.6", "--set", "10=glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 30)", "--set",
        "10=glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 20)"},
       "twice"},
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

// --insert and --remove: what they cannot take ends the run with status 2 and one line
// naming the option and the reason, and nothing is written (7.6's own listing: line 3
// glEnable(GL_LIGHT2), 14 lines, the mesh last).
TEST(SnapshotTool, CallsPutInOrLeftOutThatCannotBeAreRefusedWithStatus2) {
  QTemporaryDir dir;
  const QString out = dir.filePath("bad.png"), calls = dir.filePath("bad.txt");
  const struct {
    QStringList args;
    const char* option;
    const char* why;
  } cases[] = {
      {{"--insert", "glEnable(GL_NORMALIZE)"}, "--insert", "expected N=LINE"},
      {{"--insert", "0=glEnable(GL_NORMALIZE)"}, "--insert", "expected N=LINE"},
      {{"--insert", "16=glEnable(GL_NORMALIZE)"}, "--insert", "die Liste hat 14 Zeilen"},
      {{"--insert", "14=glEnable(GL_DEPTH_TEST)"}, "--insert", "GL_NORMALIZE"},
      {{"--insert", "14=glTranslatef(0, 0, 1)"}, "--insert", "kann nicht eingef\u00fcgt werden"},
      {{"--insert", "14=glPushMatrix()"}, "--insert", "kann nicht eingef\u00fcgt werden"},
      {{"--insert", "14=glutSolidSphere(1, 10, 10)"}, "--insert", "kann nicht eingef\u00fcgt werden"},
      {{"--insert", "14=glLightf(GL_LIGHT2, GL_CONSTANT_ATTENUATION, -2)"}, "--insert", "GL_CONSTANT_ATTENUATION"},
      {{"--insert", "14=glLightf(GL_LIGHT2, GL_SPOT_EXPONENT, 200)"}, "--insert", "GL_SPOT_EXPONENT"},
      {{"--insert", "14=glLightfv(GL_LIGHT2, GL_SPECULAR, {1, 1})"}, "--insert", "so viele Werte"},
      {{"--insert", "14=glEnable(GL_NORMALIZE"}, "--insert", "kein Aufruf"},
      {{"--remove", "0"}, "--remove", "expected N"},
      {{"--remove", "x"}, "--remove", "expected N"},
      {{"--remove", "15"}, "--remove", "die Liste hat 14 Zeilen"},
      {{"--remove", "14"}, "--remove", "DrawSurfaceMesh kann nicht weggelassen werden"},
      {{"--remove", "3", "--remove", "3"}, "--remove", "twice"},
  };
  for (const auto& c : cases) {
    const QStringList args = QStringList{"--out", out, "--calls", calls, "--example", "7.6"} + c.args;
    SCOPED_TRACE(args.join(' ').toStdString());
    const ToolRun run = Snapshot(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.stdErr.contains(c.option)) << run.stdErr.toStdString();
    EXPECT_TRUE(run.stdErr.contains(c.why)) << run.stdErr.toStdString();
    EXPECT_EQ(run.stdErr.count('\n'), 1) << "one line: " << run.stdErr.toStdString();
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_FALSE(QFile::exists(calls));
  }
  const ToolRun help = Snapshot({"--help"});
  for (const char* option : {"--insert", "--remove"}) EXPECT_TRUE(help.stdOut.contains(option)) << option;
}

// --calls lists a call put in with a comment saying so, and a line left out commented
// out; --set, --insert and --remove count the lines of the example's own listing, so
// that a change after a call put in is the line the student numbered.
TEST(SnapshotTool, TheListingMarksCallsPutInAndLeftOut) {
  QTemporaryDir dir;
  const ToolRun run = Snapshot({"--out",     dir.filePath("a.png"),
                                "--calls",   "-",
                                "--example", "7.6",
                                "--size",    "64x40",
                                "--insert",  "1=glShadeModel(GL_FLAT)",
                                "--insert",  "1=glColor3f(1, 0.5, 0)",
                                "--remove",  "3",
                                "--set",     "10=glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 30)",
                                "--insert",  "15=glEnable(GL_NORMALIZE)",
                                "--insert",  "10=glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1)"});
  ASSERT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
  const QStringList lines = run.stdOut.split('\n');
  ASSERT_EQ(lines.size(), 14 + 4 + 1) << run.stdOut.toStdString();
  const QString inserted = "  // eingef\u00fcgt, nicht im Beispiel";
  EXPECT_EQ(lines[0], "glShadeModel(GL_FLAT)" + inserted);
  EXPECT_EQ(lines[1], "glColor3f(1, 0.5, 0)" + inserted);
  EXPECT_EQ(lines[4], "// glEnable(GL_LIGHT2)");
  EXPECT_EQ(lines[11], "glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1)" + inserted);
  EXPECT_EQ(lines[12],
            "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 30)  // ge\u00e4ndert, im Beispiel: glLightf(GL_LIGHT2, "
            "GL_SPOT_CUTOFF, 15)");
  EXPECT_EQ(lines[16], "DrawSurfaceMesh(200, 200, {10, 5}, 2, PlanePoint)");
  EXPECT_EQ(lines[17], "glEnable(GL_NORMALIZE)" + inserted);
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
    const ToolRun run =
        Snapshot({"--out", out, "--example", "7.6", "--size", "320x200", "--scale", QString::number(scale)});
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
  for (const QStringList& args :
       {QStringList{"--frobnicate"}, QStringList{"7.6"}, QStringList{"-platform", "xcb"}, QStringList{"--Help"}}) {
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

// A settings file the viewer cannot read (random bytes, another program's keys, a
// layout that is no layout) is ignored: the viewer comes up and draws its first frame.
TEST(Viewer, StartsNormallyWhateverItsSettingsFileHolds) {
  QTemporaryDir config;
  ASSERT_TRUE(config.isValid());
  ASSERT_TRUE(QDir(config.path()).mkpath("kavelmor"));
  const QString file = config.filePath("kavelmor/kavelmor.conf");
  std::mt19937 random(20261217);
  QByteArray noise(4096, 0);
  for (char& byte : noise) byte = static_cast<char>(random());
  const QByteArray contents[] = {noise, "[layout]\ngeometry=@ByteArray(\\x1\\xd9\\xd0\\xcb\\0\\x3)\nstate=12\n",
                                 "[General]\nfoo=bar\n", QByteArray(3, '\0')};
  for (const QByteArray& content : contents) {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(content);
    out.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", config.path());
    env.insert("KAVELMOR_EXIT_AFTER_FIRST_FRAME", "1");
    const ToolRun run = Start(VIEWER, {}, env);
    EXPECT_EQ(run.exitCode, 0) << content.left(40).toHex().toStdString() << ": " << run.stdErr.toStdString();
    EXPECT_TRUE(run.stdOut.contains("first frame")) << run.stdErr.toStdString();
  }
}

namespace {
enum class Kind { None, Regular, Pipe, CharDevice, Folder, Link };

Kind KindOf(const QString& path) {
  struct stat info;
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return Kind::None;
  if (S_ISLNK(info.st_mode)) return Kind::Link;
  if (S_ISREG(info.st_mode)) return Kind::Regular;
  if (S_ISFIFO(info.st_mode)) return Kind::Pipe;
  if (S_ISCHR(info.st_mode)) return Kind::CharDevice;
  if (S_ISDIR(info.st_mode)) return Kind::Folder;
  return Kind::None;
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name);
}

// Reads a pipe until its writer closes it, or until nothing came for a minute.
QByteArray ReadPipe(int end) {
  QByteArray content;
  pollfd wait = {end, POLLIN, 0};
  while (::poll(&wait, 1, 60000) > 0) {
    char chunk[4096];
    const ssize_t n = ::read(end, chunk, sizeof chunk);
    if (n > 0) content.append(chunk, n);
    if (n == 0 || (n < 0 && errno != EAGAIN)) break;
  }
  ::close(end);
  return content;
}

const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);
}  // namespace

// Every kind of target a user can name: a file is replaced whole, a pipe or a device is
// written in place and stays what it was, a link stays a link, and a run that fails leaves
// nothing of its outputs, neither a new file nor a changed one.
TEST(SnapshotTool, OutputsReplaceNothingAndAFailedRunLeavesNone) {
  const bool root = ::geteuid() == 0;
  QTemporaryDir dir;
  const auto at = [&](const char* name) { return dir.filePath(name); };
  const QStringList frame = {"--example", "7.6", "--size", "64x40"};
  const ToolRun reference = Snapshot(QStringList{"--out", at("reference.png"), "--calls", at("reference.txt")} + frame);
  ASSERT_EQ(reference.exitCode, 0) << reference.stdErr.toStdString();
  const QByteArray png = ReadAll(at("reference.png")), listing = ReadAll(at("reference.txt"));
  ASSERT_TRUE(png.startsWith(kPngSignature));
  ASSERT_TRUE(listing.contains("glEnable(GL_LIGHT2)"));
  const QByteArray old("the old content\n");
  const auto write = [](const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
  };

  struct Case {
    const char* what;
    std::function<void()> prepare;
    QStringList args;
    int exitCode;
    const char* message;  // in the one line on stderr, "" for a run that succeeds
    std::function<void()> check;
  };
  QByteArray fromPipe;
  std::thread reader;
  mode_t umaskBefore = 0;
  const Case cases[] = {
      // Its permissions stay as they were, whatever the umask would give a new file.
      {"an existing file is replaced and keeps its permissions",
       [&] {
         ASSERT_TRUE(write(at("old.png"), old));
         ASSERT_EQ(::chmod(QFile::encodeName(at("old.png")).constData(), 0644), 0);
         umaskBefore = ::umask(077);
       },
       {"--out", at("old.png")},
       0,
       "",
       [&] {
         ::umask(umaskBefore);
         EXPECT_EQ(KindOf(at("old.png")), Kind::Regular);
         EXPECT_EQ(ReadAll(at("old.png")), png);
         struct stat info;
         ASSERT_EQ(::stat(QFile::encodeName(at("old.png")).constData(), &info), 0);
         EXPECT_EQ(info.st_mode & 07777, 0644u);
       }},
      {"a pipe with a reader gets the picture and stays a pipe",
       [&] {
         ASSERT_EQ(::mkfifo(QFile::encodeName(at("pipe.png")).constData(), 0644), 0);
         // Opened before the run, so that a run that replaced the pipe fails here, not hangs.
         const int end = ::open(QFile::encodeName(at("pipe.png")).constData(), O_RDONLY | O_NONBLOCK);
         ASSERT_GE(end, 0);
         reader = std::thread([&fromPipe, end] { fromPipe = ReadPipe(end); });
       },
       {"--out", at("pipe.png")},
       0,
       "",
       [&] {
         reader.join();
         EXPECT_EQ(KindOf(at("pipe.png")), Kind::Pipe);
         EXPECT_EQ(fromPipe, png);
       }},
      {"a link is followed and stays a link",
       [&] {
         ASSERT_TRUE(write(at("target.png"), old));
         ASSERT_EQ(::symlink("target.png", QFile::encodeName(at("link.png")).constData()), 0);
       },
       {"--out", at("link.png")},
       0,
       "",
       [&] {
         EXPECT_EQ(KindOf(at("link.png")), Kind::Link);
         EXPECT_EQ(ReadAll(at("target.png")), png);
       }},
      {"a link to nothing yet makes its target",
       [&] { ASSERT_EQ(::symlink("later.png", QFile::encodeName(at("dangling.png")).constData()), 0); },
       {"--out", at("dangling.png")},
       0,
       "",
       [&] {
         EXPECT_EQ(KindOf(at("dangling.png")), Kind::Link);
         EXPECT_EQ(ReadAll(at("later.png")), png);
       }},
      {"a folder is refused",
       [&] { ASSERT_TRUE(QDir(dir.path()).mkdir("folder.png")); },
       {"--out", at("folder.png")},
       1,
       "is a folder",
       [&] {
         EXPECT_EQ(KindOf(at("folder.png")), Kind::Folder);
         EXPECT_TRUE(Entries(at("folder.png")).isEmpty());
       }},
      {"a missing folder is refused",
       [] {},
       {"--out", at("missing/x.png")},
       1,
       "folder does not exist",
       [&] { EXPECT_EQ(KindOf(at("missing")), Kind::None); }},
      {"an unwritable folder leaves nothing",
       [&] {
         ASSERT_TRUE(QDir(dir.path()).mkdir("locked"));
         ASSERT_TRUE(QFile::setPermissions(at("locked"), QFile::ReadOwner | QFile::ExeOwner));
       },
       // root writes into any folder of its own; /proc/self takes no new file from anyone
       {"--out", root ? QString("/proc/self/kavelmor-test.png") : at("locked/x.png")},
       1,
       "cannot write",
       [&] {
         EXPECT_TRUE(Entries(at("locked")).isEmpty());
         EXPECT_EQ(KindOf("/proc/self/kavelmor-test.png"), Kind::None);
       }},
      {"a listing that cannot be written leaves no picture and changes no old one",
       [&] { ASSERT_TRUE(write(at("kept.png"), old)); },
       {"--out", at("kept.png"), "--calls", at("missing/calls.txt")},
       1,
       "calls.txt",
       [&] { EXPECT_EQ(ReadAll(at("kept.png")), old); }},
      {"a picture that cannot be written leaves no listing",
       [] {},
       {"--out", at("missing/x.png"), "--calls", at("lonely.txt")},
       1,
       "x.png",
       [&] { EXPECT_EQ(KindOf(at("lonely.txt")), Kind::None); }},
      {"the same file through ./ is refused before anything is written",
       [&] { ASSERT_TRUE(write(at("same.png"), old)); },
       {"--out", at("same.png"), "--calls", dir.path() + "/./same.png"},
       2,
       "same file",
       [&] { EXPECT_EQ(ReadAll(at("same.png")), old); }},
      {"the same new file through ./ is refused",
       [] {},
       {"--out", at("new.png"), "--calls", dir.path() + "/./new.png"},
       2,
       "same file",
       [&] { EXPECT_EQ(KindOf(at("new.png")), Kind::None); }},
      {"the same file through a link is refused",
       [&] { ASSERT_EQ(::symlink("same.png", QFile::encodeName(at("same-link.txt")).constData()), 0); },
       {"--out", at("same.png"), "--calls", at("same-link.txt")},
       2,
       "same file",
       [&] { EXPECT_EQ(ReadAll(at("same.png")), old); }},
      {"the same file through a hard link is refused",
       [&] {
         ASSERT_EQ(::link(QFile::encodeName(at("same.png")).constData(), QFile::encodeName(at("hard.txt")).constData()),
                   0);
       },
       {"--out", at("hard.txt"), "--calls", at("same.png")},
       2,
       "same file",
       [&] { EXPECT_EQ(ReadAll(at("same.png")), old); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.prepare();
    const ToolRun run = Snapshot(c.args + frame);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.stdErr.toStdString();
    if (c.exitCode == 0) {
      EXPECT_TRUE(run.stdErr.isEmpty()) << run.stdErr.toStdString();
    } else {
      EXPECT_EQ(run.stdErr.count('\n'), 1) << run.stdErr.toStdString();
      EXPECT_TRUE(run.stdErr.contains(c.message)) << run.stdErr.toStdString();
    }
    c.check();
    for (const QString& name : Entries(dir.path()))
      EXPECT_FALSE(name.startsWith('.')) << "left behind: " << name.toStdString();
  }
  QFile::setPermissions(at("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A device is never renamed over: made here as /dev/full's twin (only root may), it takes
// the write, reports the error, and stays a device; the picture of that run is not left.
TEST(SnapshotTool, ADeviceThatFailsStaysADeviceAndTheRunLeavesNothing) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
  QTemporaryDir dir;
  const QString full = dir.filePath("full");
  ASSERT_EQ(::mknod(QFile::encodeName(full).constData(), S_IFCHR | 0666, makedev(1, 7)), 0);
  for (const QStringList& args :
       {QStringList{"--out", full}, QStringList{"--out", dir.filePath("x.png"), "--calls", full}}) {
    const ToolRun run = Snapshot(args + QStringList{"--example", "7.6", "--size", "64x40"});
    EXPECT_EQ(run.exitCode, 1) << args.join(' ').toStdString();
    EXPECT_TRUE(run.stdErr.contains("No space left")) << run.stdErr.toStdString();
    EXPECT_EQ(KindOf(full), Kind::CharDevice);
    EXPECT_EQ(Entries(dir.path()), QStringList{"full"});
  }
  // Standard output onto the full device: the listing and the explanation fail, and so
  // does the run, with no picture left.
  for (const QStringList& extra : {QStringList{"--calls", "-"}, QStringList{"--explain", "10,10"}}) {
    QProcess process;
    process.setStandardOutputFile(full);
    process.start(SNAPSHOT_TOOL,
                  QStringList{"--out", dir.filePath("y.png"), "--example", "7.6", "--size", "64x40"} + extra);
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 1) << extra.join(' ').toStdString();
    EXPECT_TRUE(process.readAllStandardError().contains("standard output"));
    EXPECT_EQ(Entries(dir.path()), QStringList{"full"});
  }
}

// The listing and the explanation are read as a user reads them: the listing the same
// to a file and to standard output, with 7.6's values as the lesson sets them; the
// explanation as JSON that a JSON parser takes, about the pixel the PNG has there.
TEST(SnapshotTool, ListingAndExplanationSayWhatTheFrameDid) {
  QTemporaryDir dir;
  const QStringList frame = {"--example", "7.6", "--values", "20,0,10", "--size", "320x200"};
  ToolRun run = Snapshot(QStringList{"--out", dir.filePath("a.png"), "--calls", dir.filePath("calls.txt")} + frame);
  ASSERT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
  const QByteArray listing = ReadAll(dir.filePath("calls.txt"));
  run = Snapshot(QStringList{"--out", dir.filePath("b.png"), "--calls", "-"} + frame);
  ASSERT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
  EXPECT_EQ(run.stdOut.toUtf8(), listing);
  // Value1 = 20 tilts the beam by 20 x 0.05 along x; the light stands 3 above the plane.
  for (const char* line :
       {"glEnable(GL_LIGHT2)\n", "glLightfv(GL_LIGHT2, GL_SPOT_DIRECTION, {1, 0, -1, 1})\n",
        "glLightfv(GL_LIGHT2, GL_POSITION, {0, 0, 3, 1})\n", "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)\n",
        "DrawSurfaceMesh(200, 200, {10, 5}, 2, PlanePoint)\n"})
    EXPECT_TRUE(listing.contains(line)) << line << "in\n" << listing.toStdString();
  EXPECT_EQ(ReadAll(dir.filePath("a.png")), ReadAll(dir.filePath("b.png"))) << "listing changes nothing in the picture";
  // A changed line is listed as changed, with the example's own line beside it.
  run = Snapshot(QStringList{"--out", dir.filePath("d.png"), "--calls", "-", "--set",
                             "10=glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 30)"} +
                 frame);
  ASSERT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
  EXPECT_EQ(run.stdOut.split('\n')[9].toStdString(),
            "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 30)  // ge\u00e4ndert, im Beispiel: glLightf(GL_LIGHT2, "
            "GL_SPOT_CUTOFF, 15)");
  EXPECT_NE(ReadAll(dir.filePath("d.png")), ReadAll(dir.filePath("a.png")));

  // Explained at a point of the plane, one left of the title and one on the far corner.
  const QImage picture(dir.filePath("a.png"));
  for (const QPoint pixel : {QPoint(160, 100), QPoint(3, 3), QPoint(319, 199)}) {
    SCOPED_TRACE(testing::Message() << pixel.x() << "," << pixel.y());
    run = Snapshot(
        QStringList{"--out", dir.filePath("c.png"), "--explain", QString("%1,%2").arg(pixel.x()).arg(pixel.y())} +
        frame);
    ASSERT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(run.stdOut.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << run.stdOut.toStdString();
    EXPECT_EQ(json["x"].toInt(), pixel.x());
    EXPECT_EQ(json["y"].toInt(), pixel.y());
    const QColor colour = picture.pixelColor(pixel);
    const QJsonArray rgb = json["pixel"].toArray();
    EXPECT_EQ(QColor(rgb[0].toInt(), rgb[1].toInt(), rgb[2].toInt()), colour)
        << "the pixel is the PNG's, top row first";
    if (json["what"].toString() == "body") {
      // The terms of each corner add up to its sum. They are keyed in ASCII, a light's
      // share as "light2.ambient", with the German label beside.
      const QJsonArray vertices = json["vertices"].toArray();
      ASSERT_EQ(vertices.size(), 3);
      static const QRegularExpression key(
          QStringLiteral("^(emission|globalAmbient|light[0-7](\\.(ambient|diffuse|specular))?)$"));
      for (const QJsonValue vertex : vertices) {
        double red = 0;
        const QJsonObject terms = vertex["terms"].toObject();
        for (auto term = terms.begin(); term != terms.end(); ++term) {
          const QJsonObject share = term.value().toObject();
          red += share["rgb"].toArray()[0].toDouble();
          EXPECT_TRUE(key.match(term.key()).hasMatch()) << term.key().toStdString();
          EXPECT_FALSE(share["label"].toString().isEmpty()) << term.key().toStdString();
        }
        EXPECT_EQ(terms["light2.diffuse"].toObject()["label"].toString(), "Licht 2: diffus");
        EXPECT_NEAR(red, vertex["sum"].toArray()[0].toDouble(), 1e-4);
      }
      EXPECT_TRUE(json["why"].toString().contains(", weil ")) << json["why"].toString().toStdString();
      const QJsonArray worked = json["reconstructed"].toArray();
      EXPECT_NEAR(worked[0].toInt(), colour.red(), 2);
      // Positions from the top left: the corners, weighted, meet at the pixel's centre.
      double x = 0, y = 0;
      for (const QJsonValue vertex : vertices) {
        const double weight = vertex["weight"].toDouble();
        x += weight * vertex["window"][0].toDouble(), y += weight * vertex["window"][1].toDouble();
      }
      EXPECT_NEAR(x, pixel.x() + 0.5, 1e-3);
      EXPECT_NEAR(y, pixel.y() + 0.5, 1e-3);
      EXPECT_NEAR(json["atPixel"]["window"][1].toDouble(), pixel.y() + 0.5, 1e-3);
      // Under each light its factors, and its shares: each the factor times the light's
      // and the material's colour.
      int shares = 0;
      for (const QJsonValue vertex : vertices)
        for (const QJsonValue light : vertex["lights"].toArray()) {
          if (!light["on"].toBool()) continue;
          EXPECT_TRUE(light["attenuation"].isDouble() && light["nDotL"].isDouble() && light["nDotH"].isDouble() &&
                      light["spot"]["factor"].isDouble());
          for (const QJsonValue share : light["terms"].toObject()) {
            for (int ch = 0; ch < 3; ++ch)
              EXPECT_NEAR(share["rgb"][ch].toDouble(), share["factor"].toDouble() * share["colour"][ch].toDouble(),
                          1e-3);
            ++shares;
          }
        }
      EXPECT_EQ(shares, 9) << "light 2's three shares at three corners";
      // Every number rounded to six decimals: no float noise such as 2.47e-19.
      static const QRegularExpression noise(QStringLiteral("\\d\\.\\d{7,}|\\de-"));
      EXPECT_FALSE(run.stdOut.contains(noise)) << run.stdOut.toStdString();
    } else {
      EXPECT_EQ(json["what"].toString(), "background");
    }
  }

  // The corner pixel is in; one past an edge, a negative one, or together with the listing
  // on standard output, is refused before anything is written.
  for (const QStringList& bad :
       {QStringList{"--explain", "320,0"}, QStringList{"--explain", "0,200"}, QStringList{"--explain", "-1,0"},
        QStringList{"--explain", "5"}, QStringList{"--explain", "1,1", "--calls", "-"}}) {
    run = Snapshot(QStringList{"--out", dir.filePath("bad.png")} + frame + bad);
    EXPECT_EQ(run.exitCode, 2) << bad.join(' ').toStdString();
    EXPECT_TRUE(run.stdErr.contains("--explain")) << run.stdErr.toStdString();
    EXPECT_TRUE(run.stdOut.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("bad.png")));
  }
}

// --open: an experiment file, or a PNG the tool wrote, renders the very PNG that the
// options it holds render (the experiment it carries included); options beside it
// override the file's.
namespace {
struct Experiment {
  const char* example;  // nullptr: none
  const char* values;   // V1,V2,V3
  bool parallel, axes;
  const char* axis;
  int angle;
  QStringList changes;  // as the command line gives them: --set N=LINE, --insert N=LINE, --remove N
};

QStringList ToolArguments(const Experiment& e) {
  QStringList args = {"--example", e.example ? e.example : "none", "--values", e.values, "--axis", e.axis};
  if (e.angle != 0) args << "--angle" << QString::number(e.angle);
  if (e.parallel) args << "--parallel";
  if (e.axes) args << "--axes";
  return args + e.changes;
}

// The same experiment as a file, its changes in the order the tool takes them.
QByteArray FileText(const Experiment& e, const QString& note) {
  QStringList changes;
  for (const char* kind : {"--set", "--insert", "--remove"})
    for (qsizetype k = 0; k + 1 < e.changes.size(); k += 2) {
      if (e.changes[k] != kind) continue;
      const QString value = e.changes[k + 1];
      const qsizetype equals = value.indexOf('=');
      if (QLatin1String(kind) == "--remove")
        changes << QStringLiteral("{\"line\": %1, \"remove\": true}").arg(value);
      else
        changes << QStringLiteral("{\"line\": %1, \"%2\": \"%3\"}")
                       .arg(value.left(equals), QLatin1String(kind + 2), value.mid(equals + 1));
    }
  return QStringLiteral(
             "{\"format\": \"kavelmor-experiment\", \"version\": 1, \"example\": %1, \"values\": [%2],\n"
             " \"projection\": \"%3\", \"axes\": %4,\n"
             " \"motion\": {\"on\": false, \"axis\": \"%5\", \"speed\": 1, \"angle\": %6},\n"
             " \"changes\": [%7], \"note\": \"%8\", \"unknown\": {\"kept\": false}}\n")
      .arg(e.example ? QStringLiteral("\"%1\"").arg(e.example) : QStringLiteral("null"), e.values,
           e.parallel ? "parallel" : "perspective", e.axes ? "true" : "false", e.axis, QString::number(e.angle),
           changes.join(", "), note)
      .toUtf8();
}
}  // namespace

TEST(SnapshotTool, OpenRendersTheExperimentAsTheOptionsItHolds) {
  QTemporaryDir dir;
  const QString v = "--set", i = "--insert", r = "--remove";
  const Experiment cases[] = {
      {nullptr, "0,0,10", false, false, "none", 0, {}},
      {"7.1", "3,4,5", false, true, "x", 30, {}},
      {"7.2", "-7,2,20", true, false, "y", -45, {}},
      {"7.3", "1,1,1", false, false, "z", 390, {}},
      {"7.4", "2147483647,-2147483648,0", true, true, "all", 12, {}},
      {"7.5", "10,20,30", false, false, "none", 0, {}},
      {"7.6",
       "5,0,10",
       false,
       false,
       "y",
       30,
       {v, "10=glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 30)", i, "14=glEnable(GL_NORMALIZE)", r, "3"}},
      {"7.6",
       "20,0,10",
       true,
       false,
       "none",
       0,
       {v, "6=glLightfv(GL_LIGHT2, GL_AMBIENT, {0, 0, 0, 1})", i, "1=glEnable(GL_NORMALIZE)", i,
        "15=glShadeModel(GL_FLAT)"}},
      {"7.7", "0,0,10", false, true, "x", 90, {}},
      {"7.8", "4,5,6", true, false, "z", 7, {}},
      {"7.9", "9,8,7", false, false, "all", 200, {}},
      {"7.10", "1,2,3", true, true, "y", 1, {}},
  };
  const QStringList size = {"--size", "160x100"};
  int n = 0;
  for (const Experiment& e : cases) {
    const QStringList args = ToolArguments(e);
    SCOPED_TRACE(args.join(' ').toStdString());
    const QString stem = dir.filePath(QString::number(n++));
    const ToolRun direct = Snapshot(QStringList{"--out", stem + "-direct.png"} + size + args);
    ASSERT_EQ(direct.exitCode, 0) << direct.stdErr.toStdString();
    const QByteArray picture = ReadAll(stem + "-direct.png");
    // The file as a teacher writes it, and the PNG the tool wrote.
    QFile file(stem + ".kavelmor");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(FileText(e, ""));
    file.close();
    for (const QString& opened : {stem + ".kavelmor", stem + "-direct.png"}) {
      const ToolRun run = Snapshot(QStringList{"--out", stem + "-open.png", "--open", opened} + size);
      ASSERT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
      EXPECT_EQ(ReadAll(stem + "-open.png"), picture) << opened.toStdString();
    }
  }
  // Options beside it override the file's: the values, the projection, the example; the
  // changes given replace the file's.
  const Experiment& spot = cases[6];
  QFile file(dir.filePath("spot.kavelmor"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(FileText(spot, "Aufgabe: Warum ist der Lichtkreis in der Mitte heller?"));
  file.close();
  const struct {
    QStringList given;
    Experiment meant;
  } overrides[] = {
      {{"--values", "1,2,3"}, {"7.6", "1,2,3", false, false, "y", 30, spot.changes}},
      {{"--parallel", "--axes"}, {"7.6", "5,0,10", true, true, "y", 30, spot.changes}},
      {{"--axis", "x", "--angle", "5"}, {"7.6", "5,0,10", false, false, "x", 5, spot.changes}},
      {{"--remove", "4"}, {"7.6", "5,0,10", false, false, "y", 30, {r, "4"}}},
      {{"--example", "7.2"}, {"7.2", "5,0,10", false, false, "y", 30, spot.changes}},
  };
  for (const auto& o : overrides) {
    SCOPED_TRACE(o.given.join(' ').toStdString());
    const ToolRun opened =
        Snapshot(QStringList{"--out", dir.filePath("o.png"), "--open", file.fileName()} + size + o.given);
    if (QLatin1String(o.meant.example) == "7.2") {
      // 7.6's changes do not fit 7.2's listing: refused as any change of the file.
      EXPECT_EQ(opened.exitCode, 2);
      EXPECT_TRUE(opened.stdErr.contains("passt nicht zum Beispiel")) << opened.stdErr.toStdString();
      continue;
    }
    ASSERT_EQ(opened.exitCode, 0) << opened.stdErr.toStdString();
    const ToolRun direct = Snapshot(QStringList{"--out", dir.filePath("d.png")} + size + ToolArguments(o.meant));
    ASSERT_EQ(direct.exitCode, 0) << direct.stdErr.toStdString();
    EXPECT_EQ(QImage(dir.filePath("o.png")), QImage(dir.filePath("d.png")));
    EXPECT_TRUE(ReadAll(dir.filePath("o.png")).contains("Lichtkreis in der Mitte")) << "the note goes along";
  }
}

// A file that cannot be taken: status 2, its reason naming the file in one line, and
// nothing written.
TEST(SnapshotTool, OpenRefusesBadFilesWithStatus2AndWritesNothing) {
  QTemporaryDir dir;
  const QString out = dir.filePath("out.png"), calls = dir.filePath("out.txt");
  const auto file = [&](const char* name, const QByteArray& content) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return f.fileName();
  };
  const QByteArray head = "{\"format\": \"kavelmor-experiment\", \"version\": 1, ";
  const ToolRun plain = Snapshot({"--out", dir.filePath("plain.png"), "--size", "8x8"});
  ASSERT_EQ(plain.exitCode, 0);
  QImage(8, 8, QImage::Format_RGB32).save(dir.filePath("foreign.png"));
  const QString locked = file("locked.kavelmor", head + "\"example\": \"7.6\"}");
  QFile::setPermissions(locked, QFileDevice::WriteOwner);
  const struct {
    QString path;
    const char* why;
  } cases[] = {
      {dir.filePath("missing.kavelmor"), "gibt es nicht"},
      {locked, "keine Leserechte"},
      {dir.path(), "ist ein Ordner"},
      {file("empty.kavelmor", ""), "ist leer"},
      {file("cut.kavelmor", head), "kein gültiges JSON: Zeile 1"},
      {file("newer.kavelmor", "{\"format\": \"kavelmor-experiment\", \"version\": 7}"), "neueren Fassung"},
      {file("example.kavelmor", head + "\"example\": \"7.11\"}"), "das es nicht gibt"},
      {file("values.kavelmor", head + "\"values\": [1, 2]}"), "\"values\""},
      {file("set.kavelmor", head + "\"example\": \"7.6\", \"changes\": [{\"line\": 10, \"set\": "
                                   "\"glLightf(GL_LIGHT1, GL_SPOT_CUTOFF, 30)\"}]}"),
       "passt nicht zum Beispiel"},
      {file("refused.kavelmor", head + "\"example\": \"7.6\", \"changes\": [{\"line\": 10, \"set\": "
                                       "\"glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 100)\"}]}"),
       "die \u00c4nderung 1"},
      {file("mesh.kavelmor", head + "\"example\": \"7.6\", \"changes\": [{\"line\": 14, \"remove\": true}]}"),
       "Zeile 14 weggelassen"},
      {dir.filePath("foreign.png"), "PNG-Bild ohne Versuch"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    const QStringList args{"--out", out, "--calls", calls, "--open", c.path, "--size", "40x30"};
    // Root reads every file; without the rights to override a file's mode, as a student.
    const ToolRun run =
        ::geteuid() == 0
            ? Start("setpriv", QStringList{"--bounding-set=-dac_override,-dac_read_search", SNAPSHOT_TOOL} + args,
                    QProcessEnvironment::systemEnvironment())
            : Snapshot(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.stdErr.contains(c.why)) << run.stdErr.toStdString();
    EXPECT_TRUE(run.stdErr.contains(c.path)) << run.stdErr.toStdString();
    EXPECT_EQ(run.stdErr.count('\n'), 1) << run.stdErr.toStdString();
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_FALSE(QFile::exists(calls));
  }
  EXPECT_TRUE(Snapshot({"--help"}).stdOut.contains("--open"));
}

// `kavelmor FILE` takes an experiment (or a PNG) to open at start and starts with it; a
// word that names no file and is not named as one is still refused (see above). 7.9's
// first frame draws freeglut's cube and torus before anything else set freeglut up.
TEST(Viewer, StartsWithAnExperimentFile) {
  QTemporaryDir dir;
  const QString file = dir.filePath("versuch.kavelmor");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_CONFIG_HOME", dir.path());
  env.insert("KAVELMOR_EXIT_AFTER_FIRST_FRAME", "1");
  for (const char* example : {"7.6", "7.9"}) {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray("{\"format\": \"kavelmor-experiment\", \"version\": 1, \"example\": \"") + example +
              "\", \"values\": [20, 0, 10]}\n");
    out.close();
    const ToolRun run = Start(VIEWER, {file}, env);
    EXPECT_EQ(run.exitCode, 0) << example << ": " << run.stdErr.toStdString();
    EXPECT_TRUE(run.stdOut.contains("first frame")) << example << ": " << run.stdErr.toStdString();
  }
  const ToolRun help = Start(VIEWER, {"--help"}, env);
  EXPECT_TRUE(help.stdOut.contains("FILE")) << help.stdOut.toStdString();
  const ToolRun two = Start(VIEWER, {file, file}, env);
  EXPECT_EQ(two.exitCode, 2) << "one file at a time";
}
