// The experiment (Versuch) as a file: UTF-8 JSON with a fixed order of keys and two
// spaces of indentation, so that a teacher can read and compare two of them, or the same
// text in a PNG's iTXt chunk "kavelmor-experiment".
//
// This layer reads and writes the file's form only (types, ranges, the version); whether
// the example exists and the changes fit its listing is the core's to say
// (core/experiment.h). Messages are German and name the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QIODevice;
class QImage;

struct TExperimentChange {
  enum class Kind { Set, Insert, Remove };
  Kind kind = Kind::Set;
  int32_t line = 1;  // of the example's own listing, from 1, as --set, --insert and --remove count
  std::string call;  // the line as set, or the call put in; empty for Remove
  bool operator==(const TExperimentChange&) const = default;
};

// Where a key stood in the text read, for a message about its value; 0 where unknown.
// Where it stood says nothing about the experiment, so any two are equal.
struct TLineInFile {
  int line = 0;
  bool operator==(const TLineInFile&) const { return true; }
};

struct TExperimentFile {
  static constexpr int kVersion = 1;
  std::string example;  // the menu's label ("7.1" to "7.10"), empty for none (null in the file)
  TLineInFile exampleLine;
  bool valuesGiven = true;
  int32_t values[3] = {0, 0, 10};
  bool parallel = false;
  bool axes = false;
  bool motionOn = false;
  int axisItem = 0;  // "Bewegungen": 0 none, 1 x, 2 y, 3 z, 4 all
  int32_t speed = 1;
  float angle = 0;  // whole degrees, as the viewer keeps them
  std::vector<TExperimentChange> changes;
  std::string note;
  bool operator==(const TExperimentFile&) const = default;
};

// A file larger than this is refused unread.
constexpr int64_t kExperimentFileLimit = 10 * 1024 * 1024;

// The PNG text key of the experiment that made a picture.
extern const char* const kExperimentPngKey;

// The file's text, keys in their fixed order.
std::string ExperimentText(const TExperimentFile& experiment);

// Reads an experiment from the bytes of a .kavelmor file or of a PNG holding one;
// `name` is what the messages call the file. Returns "" or the German reason.
std::string ReadExperimentBytes(const std::string& bytes, const std::string& name, TExperimentFile& experiment);

// Reads the file at `path` (refusing a folder, a file that cannot be read or one larger
// than kExperimentFileLimit). Returns "" or the German message, naming the file.
std::string ReadExperimentFile(const std::string& path, TExperimentFile& experiment);

// Whether `bytes` start as a PNG file does.
bool IsPng(const std::string& bytes);

// A PNG's bytes with the text `text` put in as an uncompressed iTXt chunk `key` (UTF-8)
// before its end; the bytes unchanged if they are no PNG.
std::string PngWithText(const std::string& png, const std::string& key, const std::string& text);

// Writes `image` as PNG to `file`, with the experiment's text `text` in it as the iTXt
// chunk kExperimentPngKey. Qt's PNG writer would make a text of Latin-1 characters
// alone a tEXt or zTXt chunk, so the chunk is put in here. False when writing failed.
bool WritePngWithExperiment(QIODevice& file, const QImage& image, const std::string& text);
