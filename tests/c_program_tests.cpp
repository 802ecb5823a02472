// The frame as a C program: kavelmor-snapshot --program writes it, the course's compiler
// builds it without a warning, and the program draws the snapshot's picture, frame by
// frame as the bodies turn.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <functional>

#include "core/c_program.h"

namespace {
struct ProcessRun {
  int exitCode;
  QString stdErr;
};

ProcessRun Start(const QString& program, const QStringList& args, const QString& directory = {}) {
  QProcess process;
  if (!directory.isEmpty()) process.setWorkingDirectory(directory);
  process.start(program, args);
  process.waitForFinished(180000);
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromLocal8Bit(process.readAllStandardError() + process.readAllStandardOutput())};
}

// The compile command the program's header, the tool's help and the manual give, with
// every warning an error.
ProcessRun Compile(const QString& source, const QString& binary) {
  QStringList args = QString(kCompileCommand).split(' ', Qt::SkipEmptyParts);
  const QString compiler = args.takeFirst();
  args.replaceInStrings("prog.c", source);
  args.replaceInStrings(QRegularExpression("^prog$"), binary);
  args.insert(0, "-Werror");
  return Start(compiler, args);
}

// Pixels that differ, and how many of them lie inside a body: where the snapshot shows
// one colour, not the background's, all around the pixel.
struct Difference {
  long differing = 0, inside = 0;
  QString first;
};

Difference Compare(const QImage& expected, const QImage& actual) {
  Difference d;
  const QRgb background = qRgb(255, 255, 230);
  for (int y = 0; y < expected.height(); ++y)
    for (int x = 0; x < expected.width(); ++x) {
      const QRgb e = expected.pixel(x, y) | 0xFF000000u;
      if (e == (actual.pixel(x, y) | 0xFF000000u)) continue;
      ++d.differing;
      bool uniform = e != background;
      for (int dy = -1; dy <= 1 && uniform; ++dy)
        for (int dx = -1; dx <= 1 && uniform; ++dx) {
          const int u = std::clamp(x + dx, 0, expected.width() - 1), v = std::clamp(y + dy, 0, expected.height() - 1);
          uniform = (expected.pixel(u, v) | 0xFF000000u) == e;
        }
      if (uniform) {
        if (d.inside == 0)
          d.first =
              QString("(%1, %2): %3 for %4").arg(x).arg(y).arg(QColor(actual.pixel(x, y)).name(), QColor(e).name());
        ++d.inside;
      }
    }
  return d;
}

struct Case {
  const char* what;
  QStringList args;  // for kavelmor-snapshot, beside --out and --program
};

// Every example, both projections, an angle, values other than the menu's, a changed,
// a put-in and a left-out call, the axes.
const Case kCases[] = {
    {"7.1 turning about y", {"--example", "7.1", "--axis", "y", "--angle", "30"}},
    {"7.2 parallel", {"--example", "7.2", "--parallel", "--axis", "x", "--angle", "40"}},
    {"7.3 turning about all axes", {"--example", "7.3", "--axis", "all", "--angle", "75"}},
    {"7.3 light going round an ellipse", {"--example", "7.3", "--axis", "z", "--angle", "-100", "--values", "3,17,0"}},
    {"7.4 with its cone", {"--example", "7.4", "--axis", "z", "--angle", "10", "--values", "3,-2,7"}},
    {"7.5 other values", {"--example", "7.5", "--values", "1,2,3", "--axes"}},
    {"7.6 spot, still", {"--example", "7.6", "--values", "20,5,3"}},
    {"7.6 cut-off changed",
     {"--example", "7.6", "--axis", "y", "--angle", "20", "--set", "10=glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 30)"}},
    {"7.5 changed, put in, left out",
     {"--example", "7.5", "--axis", "y", "--angle", "20", "--set", "5=glMaterialf(GL_FRONT, GL_SHININESS, 20)",
      "--insert", "11=glLightfv(GL_LIGHT1, GL_DIFFUSE, {0, 1, 0, 1})", "--remove", "6"}},
    {"7.7 colours", {"--example", "7.7", "--values", "1,2,0", "--axis", "x", "--angle", "33", "--parallel"}},
    {"7.8 colour material", {"--example", "7.8", "--axis", "y", "--angle", "200"}},
    {"7.9 materials", {"--example", "7.9", "--values", "2,1,0", "--axes", "--parallel"}},
    {"7.9 on a screen of scale 2", {"--example", "7.9", "--axis", "y", "--angle", "15", "--scale", "2"}},
    {"7.10 text only", {"--example", "7.10", "--parallel", "--axes"}},
    {"the title alone", {"--example", "none"}},
};

class CProgram : public ::testing::TestWithParam<Case> {};

TEST_P(CProgram, DrawsTheSnapshotsPictureAndTurnsAsTheViewer) {
  const Case& c = GetParam();
  QTemporaryDir dir;
  const QString source = dir.filePath("prog.c"), binary = dir.filePath("prog");
  const QStringList size = {"--size", "400x260"};
  const ProcessRun snapshot =
      Start(SNAPSHOT_TOOL, c.args + size + QStringList{"--out", dir.filePath("a.png"), "--program", source});
  ASSERT_EQ(snapshot.exitCode, 0) << snapshot.stdErr.toStdString();
  const ProcessRun compiled = Compile(source, binary);
  ASSERT_EQ(compiled.exitCode, 0) << compiled.stdErr.toStdString();

  // The first frame, the second and the 31st: the snapshot one and thirty degrees (ticks
  // at speed 1) further where the bodies turn.
  const auto turned = [&](int degrees) {
    QStringList args = c.args;
    const int angle = args.indexOf("--angle");
    if (angle >= 0) args[angle + 1] = QString::number(args[angle + 1].toInt() + degrees);
    return args;
  };
  const struct {
    QStringList frame, snapshot;
  } frames[] = {{{}, c.args}, {{"--frame", "2"}, turned(1)}, {{"--frame", "31"}, turned(30)}};
  for (const auto& f : frames) {
    SCOPED_TRACE(f.frame.join(' ').toStdString());
    const QString expectedFile = dir.filePath("expected.png"), actualFile = dir.filePath("actual.ppm");
    const ProcessRun reference = Start(SNAPSHOT_TOOL, f.snapshot + size + QStringList{"--out", expectedFile});
    ASSERT_EQ(reference.exitCode, 0) << reference.stdErr.toStdString();
    const ProcessRun program = Start(binary, f.frame + QStringList{"--ppm", actualFile});
    ASSERT_EQ(program.exitCode, 0) << program.stdErr.toStdString();
    const QImage expected(expectedFile), actual(actualFile, "PPM");
    ASSERT_EQ(actual.size(), expected.size());
    const Difference d = Compare(expected, actual);
    EXPECT_LE(d.differing, expected.width() * expected.height() / 1000) << "more than 0.1 % of the pixels differ";
    EXPECT_EQ(d.inside, 0) << "inside a body, first at " << d.first.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, CProgram, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name = info.param.what;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});
}  // namespace

namespace {
// A frame of a clear and one line of text, with `text` drawn and `note` in the header.
std::string ProgramWithTexts(const std::string& text, const std::string& note) {
  TProgramRecords records;
  records.smallFont = 1;
  records.frame.Call("glClear", {{TRecordedArgument::Bits, GL_COLOR_BUFFER_BIT}});
  std::vector<GlyphBitmap> glyphs(256);
  for (GlyphBitmap& g : glyphs) g = {1, 1, 0, 0, 2, {0x80}};
  records.frame.Text(1, text, &glyphs);
  TProgramFacts facts;
  facts.width = 8, facts.height = 8;
  facts.note = note;
  std::string why;
  const std::optional<std::string> program = WriteCProgram(records, facts, why);
  EXPECT_TRUE(program) << why;
  return program.value_or("");
}
}  // namespace

// Whatever lands in a comment or a string cannot break the file: each case compiles
// without a warning, and the text stands in the program's only string of glyphs.
TEST(CProgramTexts, NoTextBreaksTheFile) {
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"a comment's end", "*/ int broken;"},
      {"a line break and a directive", "eins\n#error zerbrochen"},
      {"a backslash at the end joins the next line", "Pfad C:\\"},
      {"a trigraph that makes a backslash", "Was?\?/"},
      {"quotes and backslashes", "\"zitiert\" \\n und \\\""},
      {"Windows-1252 bytes", "\xC4nderung \x80 \xFF 0\x01"},
      {"a digit after an octal escape",
       "\xE4"
       "123"},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string program = ProgramWithTexts(c.text, c.text);
    // The text's bytes are in the one draw_text call as a literal: none of them raw
    // outside it, so a quote cannot end it early.
    const size_t call = program.find("draw_text(small_font, \"");
    ASSERT_NE(call, std::string::npos);
    EXPECT_EQ(program.find("draw_text(small_font, \"", call + 1), std::string::npos);
    const QString source = dir.filePath("texts.c");
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(program.data(), static_cast<qint64>(program.size()));
    file.close();
    const ProcessRun run =
        Start("cc", {"-std=c99", "-Wall", "-Wextra", "-pedantic", "-Werror", "-fsyntax-only", source});
    EXPECT_EQ(run.exitCode, 0) << run.stdErr.toStdString() << program.substr(0, 1200);
  }
}

// A run that is refused writes nothing: neither the picture nor the program.
TEST(CProgramTool, RefusalsExitWithStatus2AndWriteNothing) {
  QTemporaryDir dir;
  const QString out = dir.filePath("a.png"), program = dir.filePath("prog.c");
  const QStringList cases[] = {
      {"--example", "7.6", "--out", out, "--program", out},
      {"--example", "7.6", "--out", out, "--program", "-"},
      {"--example", "7.6", "--out", out, "--program", program, "--set", "10=glLightf(GL_LIGHT1, GL_SPOT_CUTOFF, 30)"},
      {"--example", "7.6", "--out", out, "--program", program, "--remove", "14"},
      {"--example", "7.6", "--out", out, "--program"},
  };
  for (const QStringList& args : cases) {
    SCOPED_TRACE(args.join(' ').toStdString());
    const ProcessRun run = Start(SNAPSHOT_TOOL, args);
    EXPECT_EQ(run.exitCode, 2) << run.stdErr.toStdString();
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_FALSE(QFile::exists(program));
  }
}

// An experiment opened by the tool is written as its program: its call put in made, its
// note in the header, and the file still compiles.
TEST(CProgramTool, AnOpenedExperimentIsWrittenWithItsNote) {
  QTemporaryDir dir;
  const QString file = dir.filePath("versuch.kavelmor"), program = dir.filePath("prog.c");
  QFile experiment(file);
  ASSERT_TRUE(experiment.open(QIODevice::WriteOnly));
  experiment.write(
      "{\"format\": \"kavelmor-experiment\", \"version\": 1, \"example\": \"7.6\",\n"
      " \"changes\": [{\"line\": 14, \"insert\": \"glEnable(GL_NORMALIZE)\"}],\n"
      " \"note\": \"Aufgabe: Warum ist der Lichtkreis hell? */ x\\nzweite Zeile\"}\n");
  experiment.close();
  const ProcessRun run = Start(SNAPSHOT_TOOL, {"--open", file, "--out", dir.filePath("a.png"), "--program", program});
  ASSERT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
  QFile written(program);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(written.readAll());
  EXPECT_TRUE(text.contains("Notiz: Aufgabe: Warum ist der Lichtkreis hell?")) << text.left(1500).toStdString();
  EXPECT_TRUE(text.contains("glEnable(GL_NORMALIZE);")) << "the call put in";
  const ProcessRun compiled =
      Start("cc", {"-std=c99", "-Wall", "-Wextra", "-pedantic", "-Werror", "-fsyntax-only", program});
  EXPECT_EQ(compiled.exitCode, 0) << compiled.stdErr.toStdString();

  // The window's title in Latin-1, as X11 takes it from freeglut: 7.7's "Körper".
  ASSERT_EQ(Start(SNAPSHOT_TOOL, {"--example", "7.7", "--out", dir.filePath("b.png"), "--program", program}).exitCode,
            0);
  QFile titled(program);
  ASSERT_TRUE(titled.open(QIODevice::ReadOnly));
  EXPECT_TRUE(titled.readAll().contains("glutCreateWindow(\"KAVELMOR - Beispiel 7.7 (K\\366rper und Lichtfarben)\");"));
}

// The header counts the calls a student changed, put in and left out, not every listed
// call; a frame as the example has it says nothing of calls.
TEST(CProgramTool, TheHeaderCountsOnlyTheStudentsChanges) {
  QTemporaryDir dir;
  const QString program = dir.filePath("prog.c");
  const struct {
    QStringList args;
    const char* says;  // the header's line, or nullptr for none
  } cases[] = {
      {{"--example", "7.5"}, nullptr},
      {{"--example", "7.6", "--set", "10=glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 30)"},
       "Aufrufe: 1 ge\u00e4ndert, 0 eingef\u00fcgt, 0 ausgelassen"},
      {{"--example", "7.5", "--set", "5=glMaterialf(GL_FRONT, GL_SHININESS, 20)", "--insert",
        "11=glLightfv(GL_LIGHT1, GL_DIFFUSE, {0, 1, 0, 1})", "--remove", "6"},
       "Aufrufe: 1 ge\u00e4ndert, 1 eingef\u00fcgt, 1 ausgelassen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const ProcessRun run =
        Start(SNAPSHOT_TOOL, c.args + QStringList{"--out", dir.filePath("a.png"), "--program", program});
    ASSERT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
    QFile written(program);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The header: the comment lines the program begins with.
    QString header;
    for (const QString& line : QString::fromUtf8(written.readAll()).split('\n')) {
      if (!line.startsWith("//")) break;
      header += line + '\n';
    }
    ASSERT_TRUE(header.startsWith("// KAVELMOR: ")) << header.toStdString();
    if (c.says == nullptr)
      EXPECT_FALSE(header.contains("Aufrufe:")) << header.toStdString();
    else
      EXPECT_TRUE(header.contains(QString::fromUtf8(c.says))) << header.toStdString();
  }
}

// A number that follows the bodies' angle is written as the expression that gives it at
// every tick, as the lessons form it; one that follows it otherwise leaves the program
// standing at the first frame, and its header says why.
TEST(CProgramAngle, NumbersThatFollowTheAngleBecomeItsExpression) {
  const long double pi = 3.141592653589793238462643383279502884L;
  const auto radians = [pi](float a) { return pi * a / 180; };
  const struct {
    const char* what;
    std::function<float(float)> value;
    int speed;
    const char* written;  // nullptr: the program stands still
  } cases[] = {
      {"the angle itself", [](float a) { return a; }, 1, "glTranslatef(angle, 0, 0);"},
      {"turning backwards from 10", [](float a) { return static_cast<float>(10.0L - a); }, 3,
       "glTranslatef(10 - angle, 0, 0);"},
      {"a light on a circle of 5", [&](float a) { return static_cast<float>(5.0f * std::cos(radians(a))); }, 1,
       "glTranslatef((GLfloat)(5 * cosl(pi * angle / 180)), 0, 0);"},
      {"a wide ellipse", [&](float a) { return static_cast<float>(std::sin(radians(a)) * (4 + 0.1L * 2147483647)); },
       -7, "sinl(pi * angle / 180)), 0, 0);"},
      {"the angle squared", [](float a) { return a * a; }, 1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TProgramRecords records;
    TProgramFacts facts;
    facts.width = facts.height = 8;
    facts.turning = true;
    facts.angle = 40;
    facts.controls.Speed = c.speed;
    float angle = facts.angle;
    const auto frameAt = [&](TFrameRecord& record, float a) {
      record.Call(
          "glTranslatef",
          {{TRecordedArgument::Float, c.value(a)}, {TRecordedArgument::Float, 0}, {TRecordedArgument::Float, 0}});
    };
    frameAt(records.frame, angle);
    for (int tick = 0; tick < 4; ++tick) {
      angle = static_cast<float>(static_cast<double>(angle) + c.speed);
      records.furtherAngles.push_back(angle);
      frameAt(records.further.emplace_back(), angle);
    }
    std::string why;
    const std::optional<std::string> program = WriteCProgram(records, facts, why);
    ASSERT_TRUE(program) << why;
    if (c.written != nullptr) {
      EXPECT_NE(program->find(c.written), std::string::npos) << *program;
      EXPECT_NE(program->find("glutTimerFunc(100, tick, 0);"), std::string::npos);
    } else {
      EXPECT_NE(program->find("stehen still"), std::string::npos) << *program;
      EXPECT_EQ(program->find("glutTimerFunc"), std::string::npos);
    }
  }
}

// The header names the bodies' angle as a person reads it, within 0 to 360 degrees,
// while the program turns from the angle as it stands, so that it draws the same picture.
TEST(CProgramAngle, TheHeaderNamesTheAngleWithinACircle) {
  const struct {
    float angle;
    bool turning;
    const char* header;  // the header's line on the motion
  } cases[] = {
      {594, false, "// Die K\u00f6rper stehen still (Winkel 234 Grad)."},
      {-126, false, "// Die K\u00f6rper stehen still (Winkel 234 Grad)."},
      {720, false, "// Die K\u00f6rper stehen still (Winkel 0 Grad)."},
      {-360, false, "// Die K\u00f6rper stehen still (Winkel 0 Grad)."},
      {359, false, "// Die K\u00f6rper stehen still (Winkel 359 Grad)."},
      {594, true, "// Drehung um die Achse (0, 1, 0), 2 Grad je 100 ms, ab 234 Grad"},
      {-1, true, "// Drehung um die Achse (0, 1, 0), 2 Grad je 100 ms, ab 359 Grad"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.angle << (c.turning ? " turning" : " still"));
    TProgramRecords records;
    TProgramFacts facts;
    facts.width = facts.height = 8;
    facts.axis[1] = 1;
    facts.turning = c.turning;
    facts.angle = c.angle;
    facts.controls.Speed = 2;
    float angle = c.angle;
    const auto frameAt = [&](TFrameRecord& record, float a) {
      record.Call("glRotatef", {{TRecordedArgument::Float, a},
                                {TRecordedArgument::Float, 0},
                                {TRecordedArgument::Float, 1},
                                {TRecordedArgument::Float, 0}});
    };
    frameAt(records.frame, angle);
    for (int tick = 0; tick < 4 && c.turning; ++tick) {
      angle += 2;
      records.furtherAngles.push_back(angle);
      frameAt(records.further.emplace_back(), angle);
    }
    std::string why;
    const std::optional<std::string> program = WriteCProgram(records, facts, why);
    ASSERT_TRUE(program) << why;
    EXPECT_NE(program->find(std::string(c.header) + "\n"), std::string::npos) << program->substr(0, 600);
    // The picture's own angle stays: the frame turns by it as the viewer did.
    const std::string raw = std::to_string(static_cast<int>(c.angle));
    EXPECT_NE(program->find(c.turning ? "static GLfloat angle = " + raw + ";" : "glRotatef(" + raw + ", 0, 1, 0);"),
              std::string::npos)
        << program->substr(0, 3000);
  }
}
