/*
 * Answers questions about listed OpenGL calls from constant tables: how each argument is treated,
 * what step and range a value has, and which words stand for which enum values. A call's row
 * describes its arguments; where the row points at a parameter argument, the value's step and
 * range come from that parameter's own row. Parameter rows are keyed by word, so a numeric enum is
 * first turned into its word and then looked up. Nothing is written at run time, and the pointers,
 * references and spans handed out refer to static data that callers must not free.
 */
#include "core/call_table.h"

// The enum values come from OpenGL's header; nothing here calls OpenGL.
#include <GL/gl.h>

#include <algorithm>
#include <cstdio>

namespace {
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// NaN compares unequal to every number, itself included, so a range that holds it as its extra
// single value gains no further accepted value by an equality test.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// Colours and factors move 0.01 a pixel, angles, cut-offs, exponents and the shininess
// 0.5, positions, directions and moves 0.1.
constexpr double kFactorStep = 0.01, kAngleStep = 0.5, kPlaceStep = 0.1;

// Shared by the material calls, glColorMaterial and glPolygonMode, and handed out by FaceWords, so
// a change here reaches all of them.
constexpr const char* kFaces[] = {"GL_FRONT", "GL_BACK", "GL_FRONT_AND_BACK"};
// What glColorMaterial accepts as its mode. GL_SHININESS is a material parameter too, but OpenGL
// cannot let it follow the current colour.
constexpr const char* kColourModes[] = {"GL_EMISSION", "GL_AMBIENT", "GL_DIFFUSE", "GL_SPECULAR",
                                        "GL_AMBIENT_AND_DIFFUSE"};
constexpr const char* kPolygonModes[] = {"GL_POINT", "GL_LINE", "GL_FILL"};
constexpr const char* kShadeModels[] = {"GL_FLAT", "GL_SMOOTH"};
constexpr const char* kFrontFaces[] = {"GL_CW", "GL_CCW"};

// Serves as the entry for an argument that is not to be changed, and as the answer of
// TCallRow::Argument for a place past the row's entries.
constexpr TArgumentRow kFixed{};
// The step is per pixel: ten pixels move a glTranslatef value by 10 * 0.1 = 1, but a colour by 10
// * 0.01 = 0.1.
constexpr TArgumentRow Numbers(double step = kFactorStep) { return {TArgumentUse::Numbers, {}, step}; }
// The row keeps only a view of the words, so the array passed in has to outlive it; the arrays at
// namespace scope do.
constexpr TArgumentRow Choice(std::span<const char* const> words) { return {TArgumentUse::Choice, words, kFactorStep}; }

// The value of a parameter call: its step and range are the parameter's.
constexpr TArgumentRow kValue = Numbers();

// RowOf uses the enumerator as an index, so the rows must stand in the order of TCall, and a new
// call needs its row at the matching place. The number after the name is the index of the argument
// that names the parameter: 1 in glLightfv(GL_LIGHT0, GL_POSITION, ...), 0 in glLightModelfv, -1
// where there is none. The second TCall is what the call flips into; only glEnable and glDisable
// name each other, the rest name themselves.
const TCallRow kCalls[] = {
    {TCall::Enable, "glEnable", -1, TCall::Disable, {}, true},
    {TCall::Disable, "glDisable", -1, TCall::Enable, {}, true},
    {TCall::Lightf, "glLightf", 1, TCall::Lightf, {kFixed, kFixed, kValue}, true},
    {TCall::Lightfv, "glLightfv", 1, TCall::Lightfv, {kFixed, kFixed, kValue}, true},
    {TCall::LightModelf, "glLightModelf", 0, TCall::LightModelf, {kFixed, kValue}, false},
    {TCall::LightModelfv, "glLightModelfv", 0, TCall::LightModelfv, {kFixed, kValue}, true},
    {TCall::LightModeli, "glLightModeli", 0, TCall::LightModeli, {kFixed, kValue}, true},
    {TCall::Materialf, "glMaterialf", 1, TCall::Materialf, {Choice(kFaces), kFixed, kValue}, true},
    {TCall::Materialfv, "glMaterialfv", 1, TCall::Materialfv, {Choice(kFaces), kFixed, kValue}, true},
    {TCall::ColorMaterial, "glColorMaterial", -1, TCall::ColorMaterial, {Choice(kFaces), Choice(kColourModes)}, true},
    {TCall::ShadeModel, "glShadeModel", -1, TCall::ShadeModel, {Choice(kShadeModels)}, true},
    {TCall::FrontFace, "glFrontFace", -1, TCall::FrontFace, {Choice(kFrontFaces)}, true},
    {TCall::PolygonMode, "glPolygonMode", -1, TCall::PolygonMode, {Choice(kFaces), Choice(kPolygonModes)}, false},
    {TCall::ClearColor, "glClearColor", -1, TCall::ClearColor, {Numbers(), Numbers(), Numbers(), Numbers()}, false},
    {TCall::Clear, "glClear", -1, TCall::Clear, {}, false},
    {TCall::Color3f, "glColor3f", -1, TCall::Color3f, {Numbers(), Numbers(), Numbers()}, true},
    {TCall::Color4f, "glColor4f", -1, TCall::Color4f, {Numbers(), Numbers(), Numbers(), Numbers()}, false},
    {TCall::PushMatrix, "glPushMatrix", -1, TCall::PushMatrix, {}, false},
    {TCall::PopMatrix, "glPopMatrix", -1, TCall::PopMatrix, {}, false},
    {TCall::Translatef,
     "glTranslatef",
     -1,
     TCall::Translatef,
     {Numbers(kPlaceStep), Numbers(kPlaceStep), Numbers(kPlaceStep)},
     false},
    {TCall::Rotatef, "glRotatef", -1, TCall::Rotatef, {Numbers(kAngleStep), Numbers(), Numbers(), Numbers()}, false},
    {TCall::Scalef, "glScalef", -1, TCall::Scalef, {Numbers(), Numbers(), Numbers()}, false},
    // Bodies are one line each; their sizes and counts are the example's.
    {TCall::SolidSphere, "glutSolidSphere", -1, TCall::SolidSphere, {}, false},
    {TCall::SolidCube, "glutSolidCube", -1, TCall::SolidCube, {}, false},
    {TCall::SolidTorus, "glutSolidTorus", -1, TCall::SolidTorus, {}, false},
    {TCall::SolidTeapot, "glutSolidTeapot", -1, TCall::SolidTeapot, {}, false},
    {TCall::Cylinder, "gluCylinder", -1, TCall::Cylinder, {}, false},
    {TCall::Begin, "glBegin", -1, TCall::Begin, {}, false},
    {TCall::End, "glEnd", -1, TCall::End, {}, false},
};

// OpenGL's bounds are inclusive: a shininess or spot exponent of 0 and of 128 is taken,
// a cut-off of 0 and of 90 (and 180, no spot); an attenuation of 0.
constexpr TNumberRange kAny{};
// Shininess and spot exponent share the limits 0 to 128 and differ only in the German words that
// name the value.
constexpr TNumberRange kUpTo128(const char* what) { return {0, 128, kNone, what}; }
constexpr TNumberRange kAttenuation{0, kInfinity, kNone, "Eine Abschw\u00e4chung"};

// One row serves lights and materials alike where they share a word, as GL_AMBIENT does. The two
// counts are the fewest and the most numbers the parameter takes; they differ only for
// GL_SPOT_DIRECTION. A cut-off of 45 or 90 lies within its range, 180 is taken as the extra value,
// and 120 is neither.
const TParameterRow kParameters[] = {
    {"GL_AMBIENT", 4, 4, kFactorStep, kAny},
    {"GL_DIFFUSE", 4, 4, kFactorStep, kAny},
    {"GL_SPECULAR", 4, 4, kFactorStep, kAny},
    {"GL_EMISSION", 4, 4, kFactorStep, kAny},
    {"GL_AMBIENT_AND_DIFFUSE", 4, 4, kFactorStep, kAny},
    {"GL_SHININESS", 1, 1, kAngleStep, kUpTo128("Der Glanz")},
    {"GL_POSITION", 4, 4, kPlaceStep, kAny},
    {"GL_SPOT_DIRECTION", 3, 4, kPlaceStep, kAny},
    {"GL_SPOT_EXPONENT", 1, 1, kAngleStep, kUpTo128("Der Spot-Exponent")},
    {"GL_SPOT_CUTOFF", 1, 1, kAngleStep, {0, 90, 180, "Der Kegelwinkel"}},
    {"GL_CONSTANT_ATTENUATION", 1, 1, kFactorStep, kAttenuation},
    {"GL_LINEAR_ATTENUATION", 1, 1, kFactorStep, kAttenuation},
    {"GL_QUADRATIC_ATTENUATION", 1, 1, kFactorStep, kAttenuation},
    {"GL_LIGHT_MODEL_AMBIENT", 4, 4, kFactorStep, kAny},
    {"GL_LIGHT_MODEL_TWO_SIDE", 1, 1, kFactorStep, kAny},
    {"GL_LIGHT_MODEL_LOCAL_VIEWER", 1, 1, kFactorStep, kAny},
};

// Searched in both directions, by value and by word. The words are string literals, so a pointer
// to one stays valid after the lookup.
struct TEnumWord {
  GLenum value;
  const char* word;
};
// The # operator takes the argument as written, before GL_LIGHTING is expanded to its number,
// while the first member gets the number. Passing the name through another macro first would put
// the digits into the text.
#define WORD(name) \
  { name, #name }
// The first entry with a value wins, so order matters wherever two names share one. Each parameter
// in kParameters needs its word here as well, or the lookup by value would not reach its row.
const TEnumWord kWords[] = {
    WORD(GL_LIGHTING),
    WORD(GL_LIGHT0),
    WORD(GL_LIGHT1),
    WORD(GL_LIGHT2),
    WORD(GL_LIGHT3),
    WORD(GL_LIGHT4),
    WORD(GL_LIGHT5),
    WORD(GL_LIGHT6),
    WORD(GL_LIGHT7),
    WORD(GL_COLOR_MATERIAL),
    WORD(GL_NORMALIZE),
    WORD(GL_DEPTH_TEST),
    WORD(GL_CULL_FACE),
    WORD(GL_BLEND),
    WORD(GL_AMBIENT),
    WORD(GL_DIFFUSE),
    WORD(GL_SPECULAR),
    WORD(GL_EMISSION),
    WORD(GL_SHININESS),
    WORD(GL_AMBIENT_AND_DIFFUSE),
    WORD(GL_POSITION),
    WORD(GL_SPOT_DIRECTION),
    WORD(GL_SPOT_EXPONENT),
    WORD(GL_SPOT_CUTOFF),
    WORD(GL_CONSTANT_ATTENUATION),
    WORD(GL_LINEAR_ATTENUATION),
    WORD(GL_QUADRATIC_ATTENUATION),
    WORD(GL_LIGHT_MODEL_AMBIENT),
    WORD(GL_LIGHT_MODEL_TWO_SIDE),
    WORD(GL_LIGHT_MODEL_LOCAL_VIEWER),
    WORD(GL_FRONT),
    WORD(GL_BACK),
    WORD(GL_FRONT_AND_BACK),
    WORD(GL_FLAT),
    WORD(GL_SMOOTH),
    WORD(GL_CW),
    WORD(GL_CCW),
    WORD(GL_POINT),
    WORD(GL_LINE),
    WORD(GL_FILL),
    WORD(GL_POINTS),
    WORD(GL_LINES),
    WORD(GL_LINE_STRIP),
    WORD(GL_LINE_LOOP),
    WORD(GL_TRIANGLES),
    WORD(GL_TRIANGLE_STRIP),
    WORD(GL_TRIANGLE_FAN),
    WORD(GL_QUADS),
    WORD(GL_QUAD_STRIP),
    WORD(GL_POLYGON),
    // The frame's own calls around the example (the C program writes them).
    WORD(GL_MODELVIEW),
    WORD(GL_PROJECTION),
    WORD(GL_LINE_STIPPLE),
    // glClear's bits, last: GL_COLOR_BUFFER_BIT has GL_LIGHT0's value, which names the light.
    WORD(GL_COLOR_BUFFER_BIT),
    WORD(GL_DEPTH_BUFFER_BIT),
    WORD(GL_STENCIL_BUFFER_BIT),
    WORD(GL_ACCUM_BUFFER_BIT),
};
#undef WORD

constexpr const char* kClearBits[] = {"GL_COLOR_BUFFER_BIT", "GL_DEPTH_BUFFER_BIT", "GL_STENCIL_BUFFER_BIT",
                                      "GL_ACCUM_BUFFER_BIT"};
// Narrower than the words the listing can name: GL_DEPTH_TEST, GL_CULL_FACE and GL_BLEND have
// entries in kWords but are not offered here.
constexpr const char* kCapabilities[] = {"GL_LIGHTING", "GL_LIGHT0",    "GL_LIGHT1",        "GL_LIGHT2",
                                         "GL_LIGHT3",   "GL_LIGHT4",    "GL_LIGHT5",        "GL_LIGHT6",
                                         "GL_LIGHT7",   "GL_NORMALIZE", "GL_COLOR_MATERIAL"};
constexpr const char* kLights[] = {"GL_LIGHT0", "GL_LIGHT1", "GL_LIGHT2", "GL_LIGHT3",
                                   "GL_LIGHT4", "GL_LIGHT5", "GL_LIGHT6", "GL_LIGHT7"};
// These words, like the material and light model ones below, must be spelled as in kParameters,
// since their steps and ranges are found by comparing text.
constexpr const char* kLightParameters[] = {"GL_AMBIENT",
                                            "GL_DIFFUSE",
                                            "GL_SPECULAR",
                                            "GL_POSITION",
                                            "GL_SPOT_DIRECTION",
                                            "GL_SPOT_EXPONENT",
                                            "GL_SPOT_CUTOFF",
                                            "GL_CONSTANT_ATTENUATION",
                                            "GL_LINEAR_ATTENUATION",
                                            "GL_QUADRATIC_ATTENUATION"};
constexpr const char* kMaterialParameters[] = {
    "GL_AMBIENT", "GL_DIFFUSE", "GL_SPECULAR", "GL_EMISSION", "GL_AMBIENT_AND_DIFFUSE", "GL_SHININESS"};
constexpr const char* kLightModelParameters[] = {"GL_LIGHT_MODEL_AMBIENT", "GL_LIGHT_MODEL_LOCAL_VIEWER",
                                                 "GL_LIGHT_MODEL_TWO_SIDE"};
}  // namespace

std::span<const char* const> InsertableCapabilities() { return kCapabilities; }
std::span<const char* const> LightWords() { return kLights; }
std::span<const char* const> LightParameters() { return kLightParameters; }
std::span<const char* const> MaterialParameters() { return kMaterialParameters; }
std::span<const char* const> LightModelParameters() { return kLightModelParameters; }
std::span<const char* const> FaceWords() { return kFaces; }

// Callers need these words to spell out a glClear mask: a combined mask such as 0x4100 has no
// entry of its own, and 0x4000 alone reads as GL_LIGHT0 by value.
std::span<const char* const> ClearBitWords() { return kClearBits; }

// An index past the row's entries is allowed and yields the fixed row, so callers may ask about
// any argument of a listed call. The reference is to static data in both cases.
const TArgumentRow& TCallRow::Argument(size_t argument) const {
  return argument < arguments.size() ? arguments[argument] : kFixed;
}

// There is no bounds check: the value must be an enumerator that has a row.
const TCallRow& RowOf(TCall call) { return kCalls[static_cast<size_t>(call)]; }

const char* CallName(TCall call) { return RowOf(call).name; }

// The match is exact and case-sensitive; a name without a row gives nullptr, which callers must
// expect for calls outside the table.
const TCallRow* FindCall(std::string_view name) {
  const auto row =
      std::find_if(std::begin(kCalls), std::end(kCalls), [&](const TCallRow& r) { return r.name == name; });
  return row == std::end(kCalls) ? nullptr : row;
}

const TParameterRow* FindParameter(std::string_view word) {
  const auto row = std::find_if(std::begin(kParameters), std::end(kParameters),
                                [&](const TParameterRow& r) { return r.word == word; });
  return row == std::end(kParameters) ? nullptr : row;
}

// Gives nullptr in two cases: the value has no word at all, or its word is no parameter, as with
// GL_LIGHT0.
const TParameterRow* FindParameter(unsigned value) {
  // The recording layer asks for every light and material call it lists: a search by value
  // first, words compared only for the one word of that value.
  const auto word =
      std::find_if(std::begin(kWords), std::end(kWords), [&](const TEnumWord& w) { return w.value == value; });
  return word == std::end(kWords) ? nullptr : FindParameter(std::string_view(word->word));
}

// Returns nullptr for an unlisted value; EnumName is the variant that always yields text.
const char* EnumWord(unsigned value) {
  for (const TEnumWord& w : kWords)
    if (w.value == value) return w.word;
  return nullptr;
}

std::string_view EnumWordPrefix() { return "GL_"; }

std::string EnumName(unsigned value) {
  if (const char* word = EnumWord(value)) return word;
  // Room for "0x", the eight digits of a 32-bit value and the terminator. Short values are padded
  // to four digits, so 0x1F is written 0x001F.
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%04X", value);
  return hex;
}

// Searching by word avoids the clash of values: GL_COLOR_BUFFER_BIT and GL_LIGHT0 each find their
// own entry, though both give 0x4000.
unsigned EnumValue(std::string_view word) {
  for (const TEnumWord& w : kWords)
    if (w.word == word) return w.value;
  // 0 is also the value of GL_POINTS, so this result alone does not tell an unknown word from that
  // one.
  return 0;
}
