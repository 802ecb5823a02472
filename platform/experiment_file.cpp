// The experiment file. Its sections, in order:
// - reading: where a key stands, Qt's parse errors in German, the reader of the
//   members (TReader);
// - the PNG chunk's helpers (CRC, big-endian numbers);
// - the file's text written (ExperimentText) and read from bytes or a file;
// - a PNG with the experiment as a text chunk (PngWithText, WritePngWithExperiment).
#include "platform/experiment_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "platform/json_text.h"

// Turns an experiment into JSON text and back, on its own or carried inside a PNG picture.
// ReadExperimentFile checks and opens the path and hands its bytes to ReadExperimentBytes, which
// takes the text as it stands or fetches it from the picture's text entry; in both cases TReader
// parses it and checks every member it uses. The readers return an empty string on success and
// otherwise a German sentence for the user. In the other direction ExperimentText writes the JSON,
// and WritePngWithExperiment encodes an image and lets PngWithText insert the text as a chunk.
// Writer and reader share the format name, the axis names and the PNG key, so a change to one of
// these must suit files already saved.
const char* const kExperimentPngKey = "kavelmor-experiment";

namespace {
// Written by ExperimentText and demanded by TReader::Read before anything else is looked at. It is
// a constant apart from the PNG key, although the two strings are equal.
const char* const kFormat = "kavelmor-experiment";
// The position of a name is the value of axisItem: "y" stands for 2. Reading and writing both go
// by this index, so reordering the names would change the meaning of axisItem.
const std::array<const char*, 5> kAxes = {"none", "x", "y", "z", "all"};

// The line (from 1) of the text at byte `offset`.
int LineAt(const QByteArray& text, qsizetype offset) {
  offset = std::clamp<qsizetype>(offset, 0, text.size());
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
}

// The line of the first `"key"` of the text that stands as a key, or 0.
int LineOfKey(const QByteArray& text, const char* key) {
  // This is a plain text search that knows nothing of nesting, so a key of the same name inside an
  // inner object counts too if it comes first. A key spelled with JSON escapes is not found.
  const QByteArray quoted = QByteArray("\"") + key + "\"";
  // A hit without a colon after it is a value and is passed over: in {"note": "values", "values":
  // [1]} the first "values" is followed by a comma, so the second one gives the line.
  for (qsizetype at = text.indexOf(quoted); at >= 0; at = text.indexOf(quoted, at + 1)) {
    qsizetype next = at + quoted.size();
    while (next < text.size() && (text[next] == ' ' || text[next] == '\t' || text[next] == '\r' || text[next] == '\n'))
      ++next;
    if (next < text.size() && text[next] == ':') return LineAt(text, at);
  }
  // Zero means that there is no such key, and At then leaves the line number out of the message.
  return 0;
}

// Each text is a fragment that Read sets after "Zeile n: " and that Bad closes with a full stop,
// so none ends with one of its own.
std::string ParseErrorText(QJsonParseError::ParseError error) {
  switch (error) {
    case QJsonParseError::UnterminatedObject:
    case QJsonParseError::UnterminatedArray:
    case QJsonParseError::UnterminatedString:
      return "der Text bricht ab (eine Klammer oder ein Anführungszeichen wird nicht geschlossen)";
    case QJsonParseError::MissingNameSeparator:
      return "nach einem Schlüssel fehlt der Doppelpunkt";
    case QJsonParseError::MissingValueSeparator:
      return "zwischen zwei Werten fehlt ein Komma";
    case QJsonParseError::IllegalValue:
      return "hier steht kein gültiger Wert";
    case QJsonParseError::IllegalNumber:
      return "eine Zahl ist ungültig";
    case QJsonParseError::IllegalEscapeSequence:
    case QJsonParseError::IllegalUTF8String:
      return "ein Text enthält ungültige Zeichen";
    case QJsonParseError::DeepNesting:
      return "zu tief verschachtelt";
    case QJsonParseError::DocumentTooLarge:
      return "zu groß";
    case QJsonParseError::GarbageAtEnd:
      return "nach dem Ende des Objekts folgt noch etwas";
    default:
      return "kein gültiges JSON";
  }
}

// A whole number in [low, high] in `value`.
bool WholeIn(const QJsonValue& value, double low, double high, double& number) {
  // A number in quotes is refused here, as isDouble holds for JSON numbers only. Once past this
  // check, `number` is overwritten even if the result is false.
  if (!value.isDouble()) return false;
  number = value.toDouble();
  return std::isfinite(number) && std::trunc(number) == number && number >= low && number <= high;
}

// Both bounds fit a double exactly, and the range is checked before the cast, so the cast cannot
// overflow. `out` keeps its old value on failure; ReadMotion relies on that to write straight into
// the result.
bool Int32(const QJsonValue& value, int32_t& out) {
  double number = 0;
  if (!WholeIn(value, -2147483648.0, 2147483647.0, number)) return false;
  out = static_cast<int32_t>(number);
  return true;
}

// Reads one text once. It holds references to the text and the name, so both must outlive the call
// of Read; the temporaries that ReadExperimentBytes passes live until the end of that full
// expression.
class TReader {
 public:
  TReader(const QByteArray& text, const std::string& name) : text_(text), name_(name) {}

  // Checks run from the outside in: valid JSON, an object, the format, the version, then the
  // members. The first failure ends the reading, so a message names one problem at a time.
  std::string Read(TExperimentFile& experiment) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text_, &error);
    if (error.error != QJsonParseError::NoError) {
      // Qt says "unterminated" also where a comma is missing between two members: only
      // a text that ends there breaks off.
      const bool atEnd = text_.mid(error.offset).trimmed().isEmpty();
      const bool unterminated =
          error.error == QJsonParseError::UnterminatedObject || error.error == QJsonParseError::UnterminatedArray;
      return Bad("ist kein gültiges JSON: Zeile " + std::to_string(LineAt(text_, error.offset)) + ": " +
                 (unterminated && !atEnd ? "hier fehlt ein Komma oder eine schließende Klammer"
                                         : ParseErrorText(error.error)));
    }
    if (!document.isObject()) return Bad("ist keine KAVELMOR-Versuchsdatei (kein JSON-Objekt)");
    const QJsonObject object = document.object();
    if (object.value("format").toString() != QLatin1String(kFormat))
      return Bad("ist keine KAVELMOR-Versuchsdatei (\"format\" ist nicht \"" + std::string(kFormat) + "\")" +
                 At("format"));
    int32_t version = 0;
    // The version is judged before any other member, so a file from a newer version gets that
    // message and not a complaint about a member whose rules may have changed. 1.5, "1" and 0 are
    // all refused here.
    if (!Int32(object.value("version"), version) || version < 1)
      return Bad("hat keine gültige Versionsnummer (\"version\": eine ganze Zahl ab 1)" + At("version"));
    if (version > TExperimentFile::kVersion)
      return Bad("wurde von einer neueren Fassung von KAVELMOR gespeichert (Version " + std::to_string(version) +
                 "); diese Fassung liest Versuche bis Version " + std::to_string(TExperimentFile::kVersion) +
                 At("version"));

    // Everything is gathered in a local object and moved to the caller's only at the end, so a
    // text refused halfway leaves `experiment` as it was.
    TExperimentFile read;
    const QJsonValue example = object.value("example");
    if (example.isString()) {
      read.example = example.toString().toStdString();
      read.exampleLine.line = LineOfKey(text_, "example");
    } else if (!example.isNull() && !example.isUndefined())
      return Bad("\"example\" muss ein Beispiel wie \"7.6\" oder null sein" + At("example"));
    // An empty string is refused rather than taken as "no example": that is written as null or by
    // leaving the key out, and ExperimentText writes null for it.
    if (read.example.empty() && example.isString())
      return Bad("\"example\" muss ein Beispiel wie \"7.6\" oder null sein" + At("example"));

    const QJsonValue values = object.value("values");
    // A missing key and a null differ here: without the key valuesGiven is false, while null
    // counts as given and then fails the array check.
    read.valuesGiven = !values.isUndefined();
    if (read.valuesGiven) {
      // toArray gives an empty array for anything that is not one, so the size can be asked
      // without a check beforehand.
      const QJsonArray array = values.toArray();
      bool good = values.isArray() && array.size() == 3;
      // `good` in the loop condition stops at the first element that is no 32-bit whole number.
      for (int k = 0; good && k < 3; ++k) good = Int32(array[k], read.values[k]);
      if (!good)
        return Bad("\"values\" muss drei ganze Zahlen von -2147483648 bis 2147483647 enthalten" + At("values"));
    }

    const QJsonValue projection = object.value("projection");
    if (projection == QLatin1String("parallel"))
      read.parallel = true;
    else if (!projection.isUndefined() && projection != QLatin1String("perspective"))
      return Bad("\"projection\" muss \"perspective\" oder \"parallel\" sein" + At("projection"));

    const QJsonValue axes = object.value("axes");
    if (!axes.isUndefined() && !axes.isBool()) return Bad("\"axes\" muss true oder false sein" + At("axes"));
    // toBool gives false for a missing key, so a file without "axes" switches them off.
    read.axes = axes.toBool();

    // ReadMotion and ReadChanges return only the complaint; name and line are added here. The line
    // is that of the outer key, even if the mistake is in an inner member.
    if (std::string why = ReadMotion(object.value("motion"), read); !why.empty()) return Bad(why + At("motion"));
    if (std::string why = ReadChanges(object.value("changes"), read); !why.empty()) return Bad(why + At("changes"));

    const QJsonValue note = object.value("note");
    if (!note.isUndefined() && !note.isString() && !note.isNull())
      return Bad("\"note\" muss ein Text sein" + At("note"));
    // A missing or null note becomes an empty one.
    read.note = note.toString().toStdString();
    experiment = std::move(read);
    return "";
  }

 private:
  // "Die Datei „x“ ist leer.", and with a colon before what a key must hold:
  // "Die Datei „x“: "values" muss ...".
  std::string Bad(const std::string& what) const { return name_ + (what.rfind('"', 0) == 0 ? ": " : " ") + what + "."; }
  // Gives the line as an addition to a message, with a leading space, or nothing if the key is not
  // in the text.
  std::string At(const char* key) const {
    const int line = LineOfKey(text_, key);
    return line > 0 ? " (Zeile " + std::to_string(line) + ")" : "";
  }

  // A missing "motion" leaves the fields as TExperimentFile sets them, but null is refused, unlike
  // in ReadChanges. Inside the object each member may be missing.
  static std::string ReadMotion(const QJsonValue& value, TExperimentFile& read) {
    if (value.isUndefined()) return "";
    if (!value.isObject()) return "\"motion\" muss ein Objekt sein";
    const QJsonObject motion = value.toObject();
    const QJsonValue on = motion.value("on");
    if (!on.isUndefined() && !on.isBool()) return "\"motion\": \"on\" muss true oder false sein";
    read.motionOn = on.toBool();
    const QJsonValue axis = motion.value("axis");
    // -1 marks a name that matched none of kAxes. A missing key must be told apart from a wrong
    // one, so it is set to 0, "none", only after the search.
    read.axisItem = -1;
    for (size_t k = 0; k < kAxes.size(); ++k)
      if (axis == QLatin1String(kAxes[k])) read.axisItem = static_cast<int>(k);
    if (axis.isUndefined()) read.axisItem = 0;
    if (read.axisItem < 0) return "\"motion\": \"axis\" muss \"none\", \"x\", \"y\", \"z\" oder \"all\" sein";
    const QJsonValue speed = motion.value("speed");
    if (!speed.isUndefined() && !Int32(speed, read.speed))
      return "\"motion\": \"speed\" muss eine ganze Zahl von -2147483648 bis 2147483647 sein";
    double angle = 0;
    const QJsonValue angleValue = motion.value("angle");
    // The bounds are those of float, so that the narrowing below stays in range.
    if (!angleValue.isUndefined() && !WholeIn(angleValue, -FLT_MAX, FLT_MAX, angle))
      return "\"motion\": \"angle\" muss eine ganze Zahl von Grad sein";
    read.angle = static_cast<float>(angle);
    // Whole numbers above 2^24 may have no exact float: 16777217 would become 16777216 and be
    // saved differently from what was read, so it is refused, while 16777216 passes.
    if (static_cast<double>(read.angle) != angle)
      return "\"motion\": \"angle\" " + std::to_string(angle) + " ist als Winkel nicht genau darstellbar";
    // Needs both the axis and the angle, hence its place after the two.
    if (read.angle != 0 && read.axisItem == 0)
      return "\"motion\": ein Winkel ungleich 0 braucht eine Achse (\"axis\" \"x\", \"y\", \"z\" oder \"all\")";
    return "";
  }

  static std::string ReadChanges(const QJsonValue& value, TExperimentFile& read) {
    if (value.isUndefined() || value.isNull()) return "";
    if (!value.isArray()) return "\"changes\" muss eine Liste sein";
    const QJsonArray changes = value.toArray();
    // The order of the list is kept, and several changes may name the same line. Messages count
    // from 1, so the first entry is "Änderung 1".
    for (qsizetype k = 0; k < changes.size(); ++k) {
      const std::string which = "\"changes\", Änderung " + std::to_string(k + 1) + ": ";
      if (!changes[k].isObject()) return which + "muss ein Objekt sein";
      const QJsonObject entry = changes[k].toObject();
      TExperimentChange change;
      double line = 0;
      // The upper bound is the largest int32_t, which makes the cast below exact.
      if (!WholeIn(entry.value("line"), 1, 2147483647.0, line))
        return which + "\"line\" muss eine Zeilennummer ab 1 sein";
      change.line = static_cast<int32_t>(line);
      const bool set = entry.contains("set"), insert = entry.contains("insert"), remove = entry.contains("remove");
      // The three bools add up as 0 or 1. contains counts a key whatever its value, so "set"
      // beside "insert": null makes 2 and is refused.
      if (set + insert + remove != 1) return which + "braucht genau einen von \"set\", \"insert\" und \"remove\"";
      if (remove) {
        // Compares type and value: 1 or "true" is not accepted, and neither is false.
        if (entry.value("remove") != QJsonValue(true)) return which + "\"remove\" muss true sein";
        change.kind = TExperimentChange::Kind::Remove;
      } else {
        const QJsonValue call = entry.value(set ? "set" : "insert");
        if (!call.isString() || call.toString().isEmpty()) return which + "der Aufruf muss ein Text sein";
        change.kind = set ? TExperimentChange::Kind::Set : TExperimentChange::Kind::Insert;
        change.call = call.toString().toStdString();
      }
      read.changes.push_back(std::move(change));
    }
    return "";
  }

  const QByteArray& text_;
  const std::string& name_;
};

// Works bit by bit without a table and returns the raw register; the caller must still invert it,
// as PngWithText does with its xor. Without that last step, data may be continued by passing the
// result back in as `crc`.
uint32_t Crc32(const char* data, size_t size, uint32_t crc = 0xffffffffu) {
  for (size_t k = 0; k < size; ++k) {
    crc ^= static_cast<unsigned char>(data[k]);
    // 0u - (crc & 1u) is a mask: all ones if the lowest bit is set, else zero, so the constant is
    // mixed in only for a 1 bit.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return crc;
}

// Highest byte first, as PNG stores its numbers: 13 becomes 00 00 00 0d.
void AppendBigEndian(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xff);
}

// The caller must make sure that four bytes stand at `at`. The cast to unsigned char keeps a byte
// such as 0x89 from being extended with ones over the bytes already read.
uint32_t BigEndianAt(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t k = 0; k < 4; ++k) value = (value << 8) | static_cast<unsigned char>(bytes[at + k]);
  return value;
}

// The hex escape ends before the P, which is no hex digit, so the first byte is 0x89 alone.
const std::string kPngSignature("\x89PNG\r\n\x1a\n", 8);
}  // namespace

// Writes what TReader accepts, with the keys in a fixed order and one change to a line, so that
// the same experiment gives the same text.
std::string ExperimentText(const TExperimentFile& experiment) {
  std::string out = "{\n";
  out += "  \"format\": " + JsonString(kFormat) + ",\n";
  out += "  \"version\": " + std::to_string(TExperimentFile::kVersion) + ",\n";
  out +=
      "  \"example\": " + (experiment.example.empty() ? std::string("null") : JsonString(experiment.example)) + ",\n";
  // Without values, the example's menu gives them as it opens.
  if (experiment.valuesGiven)
    out += "  \"values\": [" + std::to_string(experiment.values[0]) + ", " + std::to_string(experiment.values[1]) +
           ", " + std::to_string(experiment.values[2]) + "],\n";
  out += "  \"projection\": " + JsonString(experiment.parallel ? "parallel" : "perspective") + ",\n";
  out += std::string("  \"axes\": ") + JsonBool(experiment.axes) + ",\n";
  char angle[64];
  // No decimals, since the reader wants a whole number. Even the largest float has 39 digits,
  // which with sign and end fits the 64 characters.
  std::snprintf(angle, sizeof angle, "%.0f", static_cast<double>(experiment.angle));
  // An index outside kAxes is written as "none" instead of reading past the array.
  const int axis = experiment.axisItem >= 0 && experiment.axisItem < 5 ? experiment.axisItem : 0;
  // Comparing with 0 also catches negative zero, which the format above would have printed as
  // "-0".
  out += std::string("  \"motion\": {\"on\": ") + JsonBool(experiment.motionOn) +
         ", \"axis\": " + JsonString(kAxes[static_cast<size_t>(axis)]) +
         ", \"speed\": " + std::to_string(experiment.speed) +
         ", \"angle\": " + (experiment.angle == 0 ? std::string("0") : std::string(angle)) + "},\n";
  if (experiment.changes.empty()) {
    out += "  \"changes\": [],\n";
  } else {
    out += "  \"changes\": [\n";
    for (size_t k = 0; k < experiment.changes.size(); ++k) {
      const TExperimentChange& change = experiment.changes[k];
      out += "    {\"line\": " + std::to_string(change.line) + ", ";
      switch (change.kind) {
        case TExperimentChange::Kind::Set:
          out += "\"set\": " + JsonString(change.call);
          break;
        case TExperimentChange::Kind::Insert:
          out += "\"insert\": " + JsonString(change.call);
          break;
        case TExperimentChange::Kind::Remove:
          out += "\"remove\": true";
          break;
      }
      // JSON allows no comma after the last element: of three changes, the first two end in "},".
      out += k + 1 < experiment.changes.size() ? "},\n" : "}\n";
    }
    out += "  ],\n";
  }
  // The note is always written and stands last, so every line before it can end in a comma,
  // whichever of the optional ones are there.
  out += "  \"note\": " + JsonString(experiment.note) + "\n";
  out += "}\n";
  return out;
}

// compare takes at most the bytes there are, so a shorter or empty string is simply unequal.
bool IsPng(const std::string& bytes) { return bytes.compare(0, kPngSignature.size(), kPngSignature) == 0; }

// `name` is the start of the sentence shown to the user, not a path; the bytes alone decide
// between picture and JSON.
std::string ReadExperimentBytes(const std::string& bytes, const std::string& name, TExperimentFile& experiment) {
  if (bytes.empty()) return name + " ist leer.";
  if (IsPng(bytes)) {
    // QBuffer works on this array without owning it, so `data` has to outlive the buffer and the
    // reader.
    QByteArray data = QByteArray::fromStdString(bytes);
    QBuffer buffer(&data);
    QImageReader reader(&buffer, "png");
    if (!reader.canRead() || reader.size().isEmpty()) return name + " ist ein beschädigtes PNG-Bild.";
    // A picture without the key and one with an empty text under it both come back empty and get
    // the same message.
    const QString text = reader.text(QString::fromLatin1(kExperimentPngKey));
    if (text.isEmpty())
      return name + " ist ein PNG-Bild ohne Versuch (es hält keinen Text \"" + kExperimentPngKey +
             "\"; nur Bilder, die KAVELMOR gespeichert hat, halten ihren Versuch).";
    return TReader(text.toUtf8(), name + " (der Versuch im PNG-Bild)").Read(experiment);
  }
  return TReader(QByteArray::fromStdString(bytes), name).Read(experiment);
}

std::string ReadExperimentFile(const std::string& path, TExperimentFile& experiment) {
  const QString file = QString::fromLocal8Bit(path.c_str());
  // The opening of every message about this file; ReadExperimentBytes and TReader continue the
  // same sentence.
  const std::string name = "Die Datei \u201e" + path + "\u201c";
  const QFileInfo info(file);
  if (!info.exists()) return name + " gibt es nicht.";
  if (info.isDir()) return name + " ist ein Ordner, keine Versuchsdatei.";
  // Turns away a large regular file before it is opened. A pipe passes this check and is caught by
  // the limit on the read below.
  if (info.size() > kExperimentFileLimit)
    return name + " ist mit " + std::to_string(info.size()) +
           " Bytes zu groß für einen Versuch (höchstens 10 MB); sie wird nicht gelesen.";
  // A pipe is opened without waiting for a writer (the window must not freeze until one
  // comes), then read as any other file.
  const int descriptor = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0)
    return name + (errno == EACCES || errno == EPERM
                       ? " darf nicht gelesen werden (keine Leserechte)."
                       : " kann nicht gelesen werden (Systemfehler " + std::to_string(errno) + ").");
  ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  // Once open has succeeded, AutoCloseHandle makes the QFile close the descriptor on every return;
  // if it fails, the descriptor is closed by hand.
  QFile input;
  if (!input.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(descriptor);
    return name + " kann nicht gelesen werden.";
  }
  // A pipe or a device has no size to check beforehand: read at most one byte past the limit.
  const QByteArray bytes = input.read(kExperimentFileLimit + 1);
  // The extra byte tells "exactly at the limit", which is accepted, from "more than that".
  if (bytes.size() > kExperimentFileLimit)
    return name + " ist zu groß für einen Versuch (höchstens 10 MB); sie wird nicht gelesen.";
  if (input.error() != QFileDevice::NoError) return name + " kann nicht gelesen werden (Fehler beim Lesen).";
  // Named as a picture, it is read as one: its text is no experiment to try as JSON.
  const std::string content = bytes.toStdString();
  // An empty file is left to ReadExperimentBytes, whose message that it is empty says more than
  // one about a wrong picture.
  if (!content.empty() && !IsPng(content) && file.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
    return name +
           " ist kein PNG-Bild: ihr Name endet auf \u201e.png\u201c, ihr Inhalt aber beginnt nicht wie ein PNG-Bild.";
  return ReadExperimentBytes(content, name, experiment);
}

// Returns the picture unchanged if it is no PNG or if the walk through its chunks meets neither
// IDAT nor IEND. The picture's own bytes are copied as they are, not encoded again.
std::string PngWithText(const std::string& png, const std::string& key, const std::string& text) {
  if (!IsPng(png)) return png;
  // iTXt: keyword, 0, compression flag 0, method 0, an empty language tag and translated
  // keyword (each ended by 0), then the UTF-8 text.
  std::string data = key;
  // The length is given because a string built from the literal alone would end at the first zero
  // byte and stay empty.
  data += std::string("\0\0\0\0\0", 5);
  data += text;
  std::string chunk;
  // The length field counts the data only, without type and CRC: a key of 19 bytes and a text of
  // 100 give 19 + 5 + 100 = 124, and the whole chunk takes 136 bytes.
  AppendBigEndian(chunk, static_cast<uint32_t>(data.size()));
  // Type and data are joined first because the CRC covers both, but not the length.
  const std::string typed = "iTXt" + data;
  chunk += typed;
  AppendBigEndian(chunk, Crc32(typed.data(), typed.size()) ^ 0xffffffffu);
  // Put in before the first IDAT, where a reader meets it with the header.
  size_t at = kPngSignature.size();
  // Eight bytes must remain for the length and the type that are read next.
  while (at + 8 <= png.size()) {
    const uint32_t length = BigEndianAt(png, at);
    const std::string type = png.substr(at + 4, 4);
    if (type == "IDAT" || type == "IEND") return png.substr(0, at) + chunk + png.substr(at);
    if (length > png.size() - at - 12) break;
    // 12 is the length, the type and the CRC, four bytes each. From 8, a header chunk with 13
    // bytes of data leads to 8 + 12 + 13 = 33.
    at += 12 + length;
  }
  return png;
}

// The image is encoded in memory first, as the chunk can only be put into finished PNG bytes.
// `file` must already be open for writing; a short write counts as failure, and what was written
// by then stays in the device.
bool WritePngWithExperiment(QIODevice& file, const QImage& image, const std::string& text) {
  QByteArray png;
  QBuffer buffer(&png);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return false;
  const std::string bytes = PngWithText(png.toStdString(), kExperimentPngKey, text);
  return file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}
