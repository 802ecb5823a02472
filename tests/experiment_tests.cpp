// The experiment file: its text, reading it back, the files it refuses, and the PNG
// chunk that carries it. No display: the form of the file alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "core/experiment.h"
#include "core/explain_json.h"
#include "examples/example_table.h"
#include "platform/experiment_file.h"
#include "platform/json_text.h"
#include "tests/without_roots_file_rights.h"

namespace {
// IssueExample and kIssueText state the same experiment and have to change together. The fields
// not set here (parallel, axes, motionOn, speed) keep their defaults, which the text shows as
// perspective, false, false and 1.
TExperimentFile IssueExample() {
  TExperimentFile e;
  e.example = "7.6";
  e.values[0] = 5, e.values[1] = 0, e.values[2] = 10;
  // Item 2 is written as "axis": "y"; further down, "x" reads back as 1 and a motion without an
  // axis as 0.
  e.axisItem = 2;
  e.angle = 30;
  // The lines run 10, 14, 3 on purpose: the changes are written in the order they are held, not
  // sorted by line. A Remove has no call, so its text is empty and the file says true instead.
  e.changes = {{TExperimentChange::Kind::Set, 10, "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 30)"},
               {TExperimentChange::Kind::Insert, 14, "glEnable(GL_NORMALIZE)"},
               {TExperimentChange::Kind::Remove, 3, ""}};
  e.note = "Aufgabe: Warum ist der Lichtkreis in der Mitte heller?";
  return e;
}

// Compared byte for byte, the newline after the last brace included. The refusal tests cut and
// replace pieces of this text and expect line numbers from it (version on 3, values on 5,
// projection on 6, motion on 8), so moving a line here moves those too.
const char* const kIssueText = R"json({
  "format": "kavelmor-experiment",
  "version": 1,
  "example": "7.6",
  "values": [5, 0, 10],
  "projection": "perspective",
  "axes": false,
  "motion": {"on": false, "axis": "y", "speed": 1, "angle": 30},
  "changes": [
    {"line": 10, "set": "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 30)"},
    {"line": 14, "insert": "glEnable(GL_NORMALIZE)"},
    {"line": 3, "remove": true}
  ],
  "note": "Aufgabe: Warum ist der Lichtkreis in der Mitte heller?"
}
)json";

// Gives "" on success and the reason otherwise, so that ASSERT_EQ(Write(...), "") prints what went
// wrong. The file is closed as the function returns, which puts the bytes on disk before a test
// reads them back.
std::string Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    return "cannot write " + path.toStdString();
  return "";
}
}  // namespace

TEST(ExperimentFile, IsWrittenInTheFixedOrderWithTwoSpaces) {
  EXPECT_EQ(ExperimentText(IssueExample()), kIssueText);
  TExperimentFile plain;
  const std::string text = ExperimentText(plain);
  EXPECT_NE(text.find("  \"example\": null,\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  \"changes\": [],\n"), std::string::npos) << text;
}

TEST(ExperimentFile, ReadsBackWhatItWrote) {
  // All seven start as the full example and case 0 stays so; each of the others bends the fields
  // where writing or reading could lose something.
  std::vector<TExperimentFile> cases(7, IssueExample());
  cases[1] = TExperimentFile{};
  cases[2].parallel = true, cases[2].axes = true, cases[2].motionOn = true, cases[2].axisItem = 4;
  // The lowest int is spelled as a difference because 2147483648 does not fit an int. Both ends of
  // the range have to survive the round trip.
  cases[2].speed = -2147483647 - 1, cases[2].angle = -123456;
  // 3e38 lies just below the largest float (about 3.4e38) and far beyond any int, so a
  // whole-numbered angle cannot take a detour through an integer.
  cases[3].values[0] = 2147483647, cases[3].values[1] = -2147483647 - 1, cases[3].axisItem = 1, cases[3].angle = 3e38f;
  cases[4].note = "Zeile 1\nZeile 2 \"zitiert\" \\ \t \x01 \xc3\xa4\xe2\x82\xac";
  // "7.10" has to stay a string: as a JSON number it would equal 7.1. The resize keeps the Set
  // change alone.
  cases[5].example = "7.10", cases[5].axisItem = 3, cases[5].changes.resize(1);
  cases[6] = TExperimentFile{}, cases[6].example = "7.3",
  cases[6].valuesGiven = false;  // the example's menu values, as a hand-written file may leave them
  for (const TExperimentFile& experiment : cases) {
    const std::string text = ExperimentText(experiment);
    TExperimentFile read;
    // No case has the speed 99, so the comparison fails if the reader leaves the old value
    // standing.
    read.speed = 99;
    ASSERT_EQ(ReadExperimentBytes(text, "f", read), "") << text;
    EXPECT_EQ(read, experiment) << text;
  }
}

// The program's JSON has one rule for its strings, in the experiment file as in the
// explanation: a control byte is escaped, never dropped or blanked.
TEST(ExperimentFile, ItsStringsAndTheExplanationsHaveOneRule) {
  const struct {
    std::string text, json;
  } cases[] = {
      {"glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 30)", "\"glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 30)\""},
      {"\"zitiert\" \\", "\"\\\"zitiert\\\" \\\\\""},
      {"Zeile 1\nZeile 2\t!", "\"Zeile 1\\nZeile 2\\t!\""},
      {std::string("\r\b\f\x01\x1f\x7f\0", 7), "\"\\u000d\\u0008\\u000c\\u0001\\u001f\\u007f\\u0000\""},
      {"Grüße – \xff", "\"Grüße – \xff\""},  // other bytes as they are, UTF-8 or not
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(JsonString(c.text), c.json);
    TExperimentFile experiment = IssueExample();
    experiment.note = c.text;
    // The note is the last key, so its string is followed by the closing brace and no comma.
    EXPECT_NE(ExperimentText(experiment).find("  \"note\": " + c.json + "\n}"), std::string::npos);
    TExplanation explanation;
    explanation.what = "background", explanation.call = c.text;
    EXPECT_NE(ExplanationJson(explanation).find("  \"call\": " + c.json + ",\n"), std::string::npos);
  }
}

TEST(ExperimentFile, TakesWhatAHandLeavesOutAndIgnoresUnknownKeys) {
  TExperimentFile read;
  ASSERT_EQ(ReadExperimentBytes(R"({"format": "kavelmor-experiment", "version": 1, "example": "7.2",
                                    "comment": "from a teacher", "motion": {"axis": "x", "extra": 1}})",
                                "f", read),
            "");
  EXPECT_EQ(read.example, "7.2");
  EXPECT_FALSE(read.valuesGiven) << "the example's menu values then";
  EXPECT_EQ(read.axisItem, 1);
  // With no values in the file, the controls for example code 2 come from its menu defaults and
  // not from whatever read.values holds.
  const TControlValues controls = ExperimentControls(read, 2);
  EXPECT_EQ(controls, DropDownDefaults(2));

  // A motion that names no axis opens with none chosen, whether it turns or not.
  for (const char* motion : {R"({"on": true, "speed": 3})", R"({"on": false})"}) {
    SCOPED_TRACE(motion);
    TExperimentFile noAxis;
    // Set to 3 first, so that the 0 expected below can only come from the reader.
    noAxis.axisItem = 3;
    ASSERT_EQ(ReadExperimentBytes(std::string(R"({"format": "kavelmor-experiment", "version": 1, "example": "7.2", )") +
                                      "\"motion\": " + motion + "}",
                                  "f", noAxis),
              "");
    EXPECT_EQ(noAxis.axisItem, 0);
  }
}

TEST(ExperimentFile, BadFilesAreRefusedWithAGermanReasonNamingTheFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string good = ExperimentText(IssueExample());
  // Changes the first place where `from` stands in the good text. It has to occur there: otherwise
  // find gives npos and replace throws std::out_of_range.
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return QByteArray::fromStdString(text);
  };
  QByteArray plainPng;
  {
    QBuffer buffer(&plainPng);
    buffer.open(QIODevice::WriteOnly);
    QImage(4, 4, QImage::Format_RGB32).save(&buffer, "PNG");
  }
  const struct {
    const char* name;
    // The damaged PNG keeps 30 bytes: the 8 of the signature, so it still counts as a picture, but
    // not the whole first chunk, which ends at 8 + 4 + 4 + 13 + 4 = 33.
    QByteArray bytes;
    std::vector<const char*> said;  // every one of these in the message
  } cases[] = {
      {"empty", "", {"ist leer"}},
      {"truncated",
       QByteArray::fromStdString(good.substr(0, good.size() / 2)),
       {"kein gültiges JSON", "Zeile 10", "bricht ab"}},
      {"foreign", R"({"name": "a shopping list"})", {"keine KAVELMOR-Versuchsdatei"}},
      {"array", "[1, 2, 3]", {"keine KAVELMOR-Versuchsdatei"}},
      {"damaged", "\x01\x02\xff\xfe garbage", {"kein gültiges JSON", "Zeile 1"}},
      {"comma", replaced("\"version\": 1,", "\"version\": 1"), {"kein gültiges JSON", "Zeile 4", "Komma"}},
      {"png", plainPng, {"PNG-Bild ohne Versuch"}},
      {"damaged png", plainPng.left(30), {"beschädigtes PNG-Bild"}},
      {"newer", replaced("\"version\": 1", "\"version\": 2"), {"neueren Fassung", "Version 2", "Zeile 3"}},
      {"values", replaced("[5, 0, 10]", "[5, 0, 2147483648]"), {"\u201c: \"values\" muss", "Zeile 5"}},
      {"two values", replaced("[5, 0, 10]", "[5, 0]"), {"\"values\""}},
      {"fraction", replaced("[5, 0, 10]", "[5, 0.5, 10]"), {"\"values\""}},
      {"projection", replaced("perspective", "fisheye"), {"\"projection\"", "Zeile 6"}},
      {"axis", replaced("\"axis\": \"y\"", "\"axis\": \"w\""), {"\"axis\"", "Zeile 8"}},
      {"angle", replaced("\"angle\": 30", "\"angle\": 30.5"), {"\"angle\""}},
      {"angle without axis", replaced("\"axis\": \"y\"", "\"axis\": \"none\""), {"braucht eine Achse"}},
      {"speed", replaced("\"speed\": 1", "\"speed\": 1e10"), {"\"speed\""}},
      {"line", replaced("\"line\": 10", "\"line\": 0"), {"Änderung 1", "\"line\""}},
      {"two kinds",
       replaced("\"remove\": true", "\"remove\": true, \"set\": \"glEnable(GL_LIGHT0)\""),
       {"Änderung 3", "genau einen"}},
      {"note", replaced("\"note\": \"Aufgabe", "\"note\": [\"Aufgabe"), {"kein gültiges JSON"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The PNG cases get this ending too, so here the bytes alone tell that they are pictures.
    const QString path = dir.filePath(QString::fromUtf8(c.name) + ".kavelmor");
    ASSERT_EQ(Write(path, c.bytes), "");
    // Starts from a filled experiment with a marked note, to show that a reader failing halfway
    // has not already written into it.
    TExperimentFile read = IssueExample();
    read.note = "kept";
    const std::string why = ReadExperimentFile(path.toStdString(), read);
    EXPECT_NE(why.find("\u201e" + path.toStdString() + "\u201c"), std::string::npos) << why;
    for (const char* said : c.said) EXPECT_NE(why.find(said), std::string::npos) << said << " in: " << why;
    EXPECT_EQ(read.note, "kept") << "a refused file changes nothing";
  }
}

// A file named as a picture is read as one: text in it is reported as no PNG, not as
// JSON gone wrong; a picture under any name is read as a picture.
TEST(ExperimentFile, AFileNamedAsAPictureMustBeOne) {
  QTemporaryDir dir;
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(4, 4, QImage::Format_RGB32).save(&buffer, "PNG");
  }
  const QByteArray text = "Einkaufsliste: Brot, Milch\n";
  const QByteArray experiment = QByteArray::fromStdString(ExperimentText(IssueExample()));
  // The ending counts in either case and comes before the content: BILD.PNG holds a good
  // experiment and is still refused. Emptiness comes before both. The message quotes the path, so
  // a notSaid word must not stand in its own file name; "leer.png" passes because the search minds
  // upper and lower case.
  const struct {
    const char* name;
    QByteArray bytes;
    const char* said;     // in the message; nullptr: read
    const char* notSaid;  // never in it
  } cases[] = {
      {"bild.png", text, "ist kein PNG-Bild", "JSON"},
      {"BILD.PNG", experiment, "ist kein PNG-Bild", "JSON"},
      {"leer.png", "", "ist leer", "PNG"},
      {"bild.kavelmor", png, "PNG-Bild ohne Versuch", "JSON"},
      {"text.kavelmor", text, "kein g\u00fcltiges JSON", "PNG"},
      {"versuch.kavelmor", experiment, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(QString::fromUtf8(c.name));
    ASSERT_EQ(Write(path, c.bytes), "");
    TExperimentFile read;
    const std::string why = ReadExperimentFile(path.toStdString(), read);
    if (c.said == nullptr) {
      EXPECT_EQ(why, "");
      EXPECT_EQ(read, IssueExample());
      continue;
    }
    EXPECT_NE(why.find("\u201e" + path.toStdString() + "\u201c"), std::string::npos) << why;
    EXPECT_NE(why.find(c.said), std::string::npos) << why;
    EXPECT_EQ(why.find(c.notSaid), std::string::npos) << why;
  }
}

TEST(ExperimentFile, RefusesWhatIsNoFileToRead) {
  QTemporaryDir dir;
  const QString big = dir.filePath("big.kavelmor");
  {
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte over the limit, made by setting the length, so no content has to be written.
    ASSERT_TRUE(file.resize(kExperimentFileLimit + 1));
  }
  const QString locked = dir.filePath("locked.kavelmor");
  ASSERT_EQ(Write(locked, QByteArray::fromStdString(ExperimentText(IssueExample()))), "");
  QFile::setPermissions(locked, QFileDevice::WriteOwner);
  const QString pipe = dir.filePath("pipe.kavelmor");
  // A plain blocking open of a pipe waits until someone opens it for writing, so a reader doing
  // that would hang this test instead of failing it.
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
  const struct {
    QString path;
    const char* said;
  } cases[] = {
      {big, "zu groß"},
      {dir.path(), "ist ein Ordner"},
      {dir.filePath("missing.kavelmor"), "gibt es nicht"},
      {locked, "keine Leserechte"},
      {pipe, "ist leer"},  // nothing writes to it: said at once, not waited for
  };
  // Root may read a file whatever its permission bits say, and the locked case would then be read
  // without complaint. The object has to live through the whole loop.
  const WithoutRootsFileRights asStudent;
  for (const auto& c : cases) {
    TExperimentFile read;
    const std::string why = ReadExperimentFile(c.path.toStdString(), read);
    EXPECT_NE(why.find(c.said), std::string::npos) << why;
    EXPECT_NE(why.find(c.path.toStdString()), std::string::npos) << why;
  }
}

TEST(ExperimentFile, AnUnknownExampleIsRefusedByTheCore) {
  TExperimentFile e = IssueExample();
  // -1 is a start value that the call has to replace with the code of 7.6, checked through the
  // table next.
  int8_t code = -1;
  EXPECT_EQ(ExperimentExample(e, "F", code), "");
  ASSERT_NE(FindExample(code), nullptr);
  EXPECT_STREQ(FindExample(code)->Label, "7.6");
  e.example = "7.11";
  const std::string why = ExperimentExample(e, "F", code);
  EXPECT_NE(why.find("\u201e7.11\u201c"), std::string::npos) << why;
  // rfind from position 0 matches only at the very start: the message begins with the name that
  // was passed in.
  EXPECT_EQ(why.rfind("F ", 0), 0u) << why;
}

TEST(ExperimentPng, CarriesTheExperimentInAnITXtChunkThatReadsBack) {
  const QImage image(16, 8, QImage::Format_RGB32);
  QByteArray png;
  QBuffer buffer(&png);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
  TExperimentFile experiment = IssueExample();
  // The arrow is not in Latin-1, which is all a PNG tEXt chunk may hold; iTXt carries UTF-8.
  experiment.note = "Grüße – \u2192 Licht";
  ASSERT_TRUE(WritePngWithExperiment(buffer, image, ExperimentText(experiment)));
  // The chunks, in order: the experiment is an iTXt chunk with its key.
  const std::string bytes = png.toStdString();
  std::vector<std::string> types;
  std::string keyword;
  // Chunks follow the 8-byte signature, each with 4 bytes of length, 4 of type, the data and 4 of
  // CRC, hence the step of 12 + length: the 13 data bytes of IHDR lead from 8 to 33.
  for (size_t at = 8; at + 12 <= bytes.size();) {
    // The length is big-endian. Each byte goes through uint8_t first, since a signed char of 0x80
    // or more would otherwise spread its sign over the upper bits.
    const uint32_t length = (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
                            (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint8_t(bytes[at + 3]);
    types.push_back(bytes.substr(at + 4, 4));
    // Takes 19 bytes, or fewer in a shorter chunk, so the comparison below holds only for a key of
    // that length; a key of another length needs another number here.
    if (types.back() == "iTXt") keyword = bytes.substr(at + 8, std::min<size_t>(length, 19));
    at += 12 + length;
  }
  ASSERT_NE(std::find(types.begin(), types.end(), "iTXt"), types.end());
  // Ahead of the pixel data, so the experiment is reached before any of the picture has to be
  // decoded.
  EXPECT_LT(std::find(types.begin(), types.end(), "iTXt"), std::find(types.begin(), types.end(), "IDAT"));
  EXPECT_EQ(keyword, kExperimentPngKey);
  // libpng checks each chunk's CRC as Qt reads the picture.
  EXPECT_EQ(QImage::fromData(png, "PNG").size(), image.size());
  TExperimentFile read;
  // The same call that reads the JSON text takes the PNG's bytes and finds the experiment inside.
  ASSERT_EQ(ReadExperimentBytes(bytes, "f", read), "");
  EXPECT_EQ(read, experiment);
}
