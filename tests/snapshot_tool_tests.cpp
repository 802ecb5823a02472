// kavelmor-snapshot run as a user runs it: exit codes, messages and the file it writes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace {
// Starts the built command-line program as a child process and judges it by what a caller can see:
// exit status, both output streams and the files on disk. Snapshot waits for one run and packs its
// results into a ToolRun. The tests expect 0 for success, 2 for a refused command line and 1 for a
// run that fails later. Each test has a temporary folder of its own, so its file checks see
// nothing from other tests.
struct ToolRun {
  int exitCode;
  QString stdOut, stdErr;
};

ToolRun Snapshot(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(SNAPSHOT_TOOL, args);
  process.waitForFinished(120000);
  // A crash becomes -1, which matches none of the expected statuses 0, 1 and 2.
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromLocal8Bit(process.readAllStandardOutput()), QString::fromLocal8Bit(process.readAllStandardError())};
}
}  // namespace

TEST(SnapshotTool, WritesAPngOfTheSizeAsked) {
  QTemporaryDir dir;
  const QString out = dir.filePath("frame.png");
  // Width and height differ, so a picture with the two swapped fails the size check.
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
  };
  for (const auto& c : cases) {
    const ToolRun run = Snapshot(c.args);
    EXPECT_EQ(run.exitCode, 2) << c.args.join(' ').toStdString();
    EXPECT_TRUE(run.stdErr.contains(c.named)) << run.stdErr.toStdString();
    // Exactly one newline: a usage text after the message would fail here, and so would a message
    // without a line end.
    EXPECT_EQ(run.stdErr.count('\n'), 1) << "one line: " << run.stdErr.toStdString();
    EXPECT_FALSE(QFile::exists(out));
  }
  const ToolRun help = Snapshot({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.stdOut.contains("--example"));
}

TEST(SnapshotTool, NoDisplayOrUnwritableFileFailsWithStatus1AndNoFile) {
  QTemporaryDir dir;
  const QString out = dir.filePath("none.png");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Both variables must go, since Qt can reach a screen through either X11 or Wayland.
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  ToolRun run = Snapshot({"--out", out}, env);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.stdErr.contains("display")) << run.stdErr.toStdString();
  EXPECT_FALSE(QFile::exists(out));

  run = Snapshot({"--out", dir.filePath("no/such/folder/x.png")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.stdErr.contains("cannot write")) << run.stdErr.toStdString();
  // The folder is shared by both runs, so a file left by the first would be counted here too.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 0)
      << "no partial or temporary file is left";
}
