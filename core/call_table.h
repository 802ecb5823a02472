// What the program knows of each OpenGL call the listing shows, in one table: how it is
// written, which of its arguments are fixed, numbers to change or a choice among enum
// words (and which words), how far a number moves for a pixel of dragging, which
// values OpenGL and the lessons take, and whether glEnable and glDisable turn into each
// other. Calls that set a parameter (glLightfv's GL_POSITION, glMaterialf's
// GL_SHININESS) have a row per parameter for what depends on it: how many values it
// has, its step and its range. The GL enum words the listing writes stand here too,
// name and value.
//
// The recording layer formats its lines from it (examples/recorded_gl.cpp), reading a
// line back and checking a change read it (core/call_changes.h), and so do the calls
// pane and the Lichtrechnung for the words they show. A new call is a new row.
#pragma once

#include <array>
#include <limits>
#include <span>
#include <string>
#include <string_view>

// What an argument of a call is to a student: fixed, numbers to change, or a choice
// among enum words.
enum class TArgumentUse { Fixed, Numbers, Choice };

// The values a number may take: from `low` to `high`, both taken, as OpenGL takes them;
// and `also`, one value outside (the cut-off's 180). `what` names the value in a refusal.
struct TNumberRange {
  double low = -std::numeric_limits<double>::infinity();
  double high = std::numeric_limits<double>::infinity();
  double also = std::numeric_limits<double>::quiet_NaN();
  const char* what = nullptr;
  bool Takes(double value) const { return (value >= low && value <= high) || value == also; }
};

// A parameter a light, material or light-model call sets.
struct TParameterRow {
  const char* word;  // GL_POSITION
  unsigned reads;    // how many values OpenGL reads from the vector form
  unsigned shows;    // how many the listing writes: the examples pass four for the spot
                     // direction, of which OpenGL reads three, and four are shown
  double step;       // per pixel of dragging
  TNumberRange range;
};

struct TArgumentRow {
  TArgumentUse use = TArgumentUse::Fixed;
  std::span<const char* const> choices;  // for a choice: the words it may take
  double step = 0.01;                    // for numbers: per pixel of dragging
};

// The calls the listing shows by name, for code that has to write one.
enum class TCall {
  Enable,
  Disable,
  Lightf,
  Lightfv,
  LightModelf,
  LightModelfv,
  LightModeli,
  Materialf,
  Materialfv,
  ColorMaterial,
  ShadeModel,
  FrontFace,
  PolygonMode,
  ClearColor,
  Clear,
  Color3f,
  Color4f,
  PushMatrix,
  PopMatrix,
  Translatef,
  Rotatef,
  Scalef,
  SolidSphere,
  SolidCube,
  SolidTorus,
  SolidTeapot,
  Cylinder,
  Begin,
  End
};

struct TCallRow {
  TCall call;
  const char* name;                       // as the listing writes it
  int parameter;                          // the argument that names the parameter set, -1: none
  TCall flipsTo;                          // the call it turns into (glEnable, glDisable), itself where none
  std::array<TArgumentRow, 4> arguments;  // those beyond are fixed
  bool insertable;                        // a student may put it into a listing (its words permitting)
  const TArgumentRow& Argument(size_t argument) const;
};

const TCallRow& RowOf(TCall call);
const char* CallName(TCall call);
// The row of a call written as the listing writes it; null for a call not in the table.
const TCallRow* FindCall(std::string_view name);
// The row of a parameter by its word; null for one not in the table.
const TParameterRow* FindParameter(std::string_view word);
const TParameterRow* FindParameter(unsigned value);

// The words an inserted call may name: the capabilities glEnable and glDisable may
// switch, the lights, the parameters of a light, of a material and of the light model.
std::span<const char* const> InsertableCapabilities();
std::span<const char* const> LightWords();
std::span<const char* const> LightParameters();
std::span<const char* const> MaterialParameters();
std::span<const char* const> LightModelParameters();
std::span<const char* const> FaceWords();

// glClear's bits, in the order the listing writes a mask of them.
std::span<const char* const> ClearBitWords();

// An enum word by its value (GL_LIGHT2), or the value in hex where the table has no word.
std::string EnumName(unsigned value);
// The same word as the table holds it; null where it has none.
const char* EnumWord(unsigned value);
// What every enum word begins with, for the texts that speak of the words as such.
std::string_view EnumWordPrefix();
// The value of an enum word; 0 for a word the table does not know.
unsigned EnumValue(std::string_view word);
