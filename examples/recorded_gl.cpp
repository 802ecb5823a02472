// The lines of the call listing: what the wrappers of recorded_gl.h hand over, formatted.
// (The header's macros do not touch this file: it calls no OpenGL.)
#include "examples/recorded_gl.h"

#include "core/call_table.h"
#include "core/gl_text.h"
#include "core/number_text.h"
#include "gltools/frame_record.h"

#include <string>

namespace recorded_gl {
namespace {

// The shortest text that reads back as the same number: 0.2f is "0.2", 128 is "128".
template <class Number>
void Append(std::string& line, Number value) {
  // Integers are widened to long long first, so GLint and uint32_t values keep their sign and
  // size.
  if constexpr (std::is_integral_v<Number>)
    line += NumberText(static_cast<long long>(value));
  else
    line += NumberText(value);
}

void AppendVector(std::string& line, const GLfloat* values, int count) {
  line += '{';
  for (int k = 0; k < count; ++k) {
    if (k > 0) line += ", ";
    Append(line, values[k]);
  }
  line += '}';
}

// How many values the listing writes for a vector parameter (the table's count), one for
// a parameter it does not know.
int VectorLength(GLenum pname) {
  const TParameterRow* parameter = FindParameter(pname);
  return parameter != nullptr ? static_cast<int>(parameter->shows) : 1;
}

// `vector` must match the call made: when true, `values` has to hold VectorLength(pname) floats;
// otherwise only values[0] is read.
void Value(std::string& line, GLenum pname, const GLfloat* values, bool vector) {
  if (vector)
    AppendVector(line, values, VectorLength(pname));
  else
    Append(line, values[0]);
}

// Begin() sets these, Vertex() counts up and End() turns them into one line, so a glBegin block is
// listed only once it is closed.
GLenum blockMode = 0;
int blockVertices = 0;

// Adds a line to the listing: the example's next own call (one place further), or a
// call a student put in (no place of its own).
void AddLine(std::string line, TLineKind kind = TLineKind::Own) {
  // The step is recorded before the line is stored, so Lines.size() is still the index this line
  // will get. Originals reaches only as far as the last changed line, hence the bounds test.
  if (FrameRecord) {
    const size_t index = CallListing.Lines.size();
    const std::string original = index < CallListing.Originals.size() ? CallListing.Originals[index] : "";
    FrameRecord->Line(kind == TLineKind::Inserted  ? TRecordedStep::Inserted
                      : kind == TLineKind::LeftOut ? TRecordedStep::LeftOut
                                                   : TRecordedStep::Listed,
                      line, original);
  }
  // Places, Kinds and Lines grow together, so one index describes the same line in all three. An
  // inserted line uses up no place: own, inserted, own starting at place 0 gives 0, kNoCallPlace,
  // 1. Changes keyed by place therefore still meet the right call.
  CallListing.Places.push_back(kind == TLineKind::Inserted ? kNoCallPlace : CallListing.NextPlace++);
  CallListing.Kinds.push_back(kind);
  CallListing.Lines.push_back(std::move(line));
}

// Adds a line to the listing. Where the student changed that call and it is still the
// same call, the line as changed goes in, and the call as changed comes back; a call
// left out is listed commented out, and CallListing.LeftOut says so.
std::optional<TListedCall> Record(std::string line) {
  CallListing.LeftOut = false;
  if (CallListing.Inserting) {
    AddLine(std::move(line), TLineKind::Inserted);
    return std::nullopt;
  }
  // Runs before the place is read and the line is added, so that inserted calls are listed ahead
  // of this one. They do not advance NextPlace.
  BeforeOwnCall();
  const size_t place = CallListing.NextPlace;
  const auto change = CallListing.Changes.find(place);
  // If the line cannot be read back as a call, or Changed() yields nothing, control falls through
  // and the line is listed as the example made it.
  if (change != CallListing.Changes.end() && change->second.ChangesCall())
    if (const std::optional<TListedCall> call = ReadListedCall(line))
      if (std::optional<TListedCall> changed = Changed(*call, change->second)) {
        const size_t index = CallListing.Lines.size();
        // Must come before AddLine, which looks up the original text at this same index. Unchanged
        // lines skipped over by the resize get empty strings.
        CallListing.Originals.resize(index + 1);
        CallListing.Originals[index] = line;
        CallListing.Applied.push_back(place);
        CallListing.LeftOut = change->second.omitted;
        if (CallListing.LeftOut)
          AddLine("// " + WriteListedCall(*changed), TLineKind::LeftOut);
        else
          AddLine(WriteListedCall(*changed));
        return changed;
      }
  AddLine(std::move(line));
  return std::nullopt;
}

// The numbers of argument `argument` of a changed call into `values` (as many as fit).
const GLfloat* NumbersOf(const std::optional<TListedCall>& changed, size_t argument, const GLfloat* values,
                         GLfloat* buffer, int count) {
  // Without a change the caller's own pointer comes back and `buffer` stays unwritten. Otherwise
  // `buffer` needs room for `count` floats: it starts as a copy of the passed values and its front
  // is overwritten, so {1, 1, 1, 1} with the numbers 0.5 and 0.2 becomes {0.5, 0.2, 1, 1}.
  if (!changed || argument >= changed->arguments.size()) return values;
  const std::vector<float>& numbers = changed->arguments[argument].numbers;
  std::copy(values, values + count, buffer);
  std::copy(numbers.begin(), numbers.begin() + std::min<size_t>(numbers.size(), static_cast<size_t>(count)), buffer);
  return buffer;
}

GLenum EnumOf(const std::optional<TListedCall>& changed, size_t argument, GLenum value) {
  if (!changed || argument >= changed->arguments.size()) return value;
  const GLenum named = GLEnumValue(changed->arguments[argument].word);
  // A word that maps to 0 leaves the example's value in force.
  return named != 0 ? named : value;
}

// The body just listed: its line, for the explanation.
void NameBody() {
  // Relies on BeforeBody() having appended the entry and on AddLine having just run, since it
  // pairs the last body with the last line.
  if (!CallListing.MarkBodies || CallListing.Bodies.empty()) return;
  CallListing.Bodies.back().call = CallListing.Lines.back();
  CallListing.Bodies.back().line = CallListing.Lines.size() - 1;
}
}  // namespace

bool Enable(const char* name, GLenum cap) {
  // One bit per light the example mentions: GL_LIGHT2 sets bit 2, value 4. It is noted even if
  // Passes() then holds the call back.
  if (cap >= GL_LIGHT0 && cap <= GL_LIGHT7) CallListing.NamedLights |= 1u << (cap - GL_LIGHT0);
  const std::optional<TListedCall> changed = Record(std::string(name) + "(" + GLEnumName(cap) + ")");
  // A change may have turned glEnable into glDisable or the reverse, so the answer comes from the
  // changed name.
  return (changed ? changed->name : std::string(name)) == "glEnable";
}

const GLfloat* Light(const char* name, GLenum light, GLenum pname, const GLfloat* values, bool vector,
                     GLfloat* buffer) {
  std::string line = std::string(name) + "(" + GLEnumName(light) + ", " + GLEnumName(pname) + ", ";
  Value(line, pname, values, vector);
  // Argument 2 is the value, after the light and the parameter name; LightModel has no light and
  // so uses argument 1.
  return NumbersOf(Record(line + ")"), 2, values, buffer, vector ? VectorLength(pname) : 1);
}

const GLfloat* LightModel(const char* name, GLenum pname, const GLfloat* values, bool vector, GLfloat* buffer) {
  std::string line = std::string(name) + "(" + GLEnumName(pname) + ", ";
  Value(line, pname, values, vector);
  return NumbersOf(Record(line + ")"), 1, values, buffer, vector ? VectorLength(pname) : 1);
}

const GLfloat* Material(const char* name, GLenum& face, GLenum pname, const GLfloat* values, bool vector,
                        GLfloat* buffer) {
  std::string line = std::string(name) + "(" + GLEnumName(face) + ", " + GLEnumName(pname) + ", ";
  Value(line, pname, values, vector);
  // Kept in a variable because both the face and the numbers are taken from it; a second Record
  // would list the call twice.
  const std::optional<TListedCall> changed = Record(line + ")");
  face = EnumOf(changed, 0, face);
  return NumbersOf(changed, 2, values, buffer, vector ? VectorLength(pname) : 1);
}

void Enums(const char* name, GLenum& a, GLenum& b) {
  std::string line = std::string(name) + "(" + GLEnumName(a);
  if (b != 0) line += ", " + GLEnumName(b);
  const std::optional<TListedCall> changed = Record(line + ")");
  a = EnumOf(changed, 0, a);
  if (b != 0) b = EnumOf(changed, 1, b);
}

void Clear(GLbitfield mask) {
  std::string line = "glClear(";
  GLbitfield rest = mask;
  // `rest` holds the bits not yet named, so it differs from `mask` once a word has been written.
  // With colour and depth set, the first word gets no separator and the second gets " | ".
  for (const char* word : ClearBitWords()) {
    const GLbitfield bit = EnumValue(word);
    if (mask & bit) {
      line += std::string(rest != mask ? " | " : "") + word;
      rest &= ~bit;
    }
  }
  // Bits without a word are written as one last operand, and an empty mask still gets an argument.
  if (rest != 0 || mask == 0) line += (rest != mask ? " | " : "") + GLEnumName(rest);
  AddLine(line + ")");
}

const GLfloat* Floats(const char* name, const GLfloat* values, int count, GLfloat* buffer) {
  std::string line = std::string(name) + "(";
  for (int k = 0; k < count; ++k) {
    if (k > 0) line += ", ";
    Append(line, values[k]);
  }
  const std::optional<TListedCall> changed = Record(line + ")");
  // glPushMatrix and glPopMatrix come here with no values and no buffer. For the others each
  // number is an argument of its own, so the loop below takes the first number of each argument.
  if (!changed || buffer == nullptr) return values;
  std::copy(values, values + count, buffer);
  for (int k = 0; k < count && static_cast<size_t>(k) < changed->arguments.size(); ++k)
    if (!changed->arguments[static_cast<size_t>(k)].numbers.empty())
      buffer[k] = changed->arguments[static_cast<size_t>(k)].numbers[0];
  return buffer;
}

// Sizes come first and counts follow, each count with a leading comma, so at least one size is
// expected. The quadric is a pointer and is listed as a word: gluCylinder(quadric, 1, 0, 2, 32,
// 8).
void Body(const char* name, const double* sizes, int sizeCount, const GLint* counts, int countCount) {
  std::string line = std::string(name) + "(";
  if (std::string(name) == "gluCylinder") line += "quadric, ";
  for (int k = 0; k < sizeCount; ++k) {
    if (k > 0) line += ", ";
    Append(line, sizes[k]);
  }
  for (int k = 0; k < countCount; ++k) {
    line += ", ";
    Append(line, counts[k]);
  }
  AddLine(line + ")");
  NameBody();
}

void SurfaceMesh(uint32_t u, uint32_t v, const float* params, int paramCount, const char* pointProc) {
  std::string line = "DrawSurfaceMesh(";
  Append(line, u);
  line += ", ";
  Append(line, v);
  line += ", ";
  // A negative count lists an empty vector, while the count itself is written as passed.
  AppendVector(line, params, paramCount > 0 ? paramCount : 0);
  line += ", ";
  Append(line, paramCount);
  AddLine(line + ", " + pointProc + ")");
  NameBody();
}

void BeforeOwnCall() {
  const size_t place = CallListing.NextPlace;
  // Inserted calls go through the wrappers and arrive here again; Inserting stops that recursion.
  // InsertedUpTo makes each place run once although a wrapper and Record may both ask: at place 4
  // it becomes 5, a second request at 4 returns, and place 5 goes ahead.
  if (CallListing.Inserting || CallListing.InsertedUpTo > place) return;
  CallListing.InsertedUpTo = place + 1;
  const auto change = CallListing.Changes.find(place);
  if (change == CallListing.Changes.end() || change->second.before.empty()) return;
  CallListing.Applied.push_back(place);
  CallListing.Inserting = true;
  for (size_t k = 0; k < change->second.before.size(); ++k)
    if (const std::optional<TListedCall> call = ReadListedCall(change->second.before[k]))
      MakeInsertedCall(*call, change->second.Held(k));
  CallListing.Inserting = false;
  CallListing.LeftOut = false;
}

// A body's polygons follow its mark in the feedback buffer; its line is added by Body().
void BeforeBody() {
  BeforeOwnCall();
  if (!CallListing.MarkBodies) return;
  // The mark is the index the new entry is about to take, so it has to be sent before
  // emplace_back: the first body gets 0.
  glPassThrough(static_cast<GLfloat>(CallListing.Bodies.size()));
  CallListing.Bodies.emplace_back();
  // Only the pass of every term draws under the example's own state.
  if (CallListing.Term.kind == TLightingTerm::All) ReadBodyState(CallListing.Bodies.back());
}

namespace {
const GLfloat kZero[4] = {0, 0, 0, 0};
}

// Only the lights and GL_COLOR_MATERIAL are held back, and only in passes that read normals; other
// capabilities still reach OpenGL.
bool Passes(GLenum cap) {
  return !(CallListing.Term.ReadsNormals() && ((cap >= GL_LIGHT0 && cap <= GL_LIGHT7) || cap == GL_COLOR_MATERIAL));
}

bool PassesLight(GLenum light) {
  if (light >= GL_LIGHT0 && light <= GL_LIGHT7) CallListing.NamedLights |= 1u << (light - GL_LIGHT0);
  return !CallListing.Term.ReadsNormals();
}

bool PassesMaterial() { return !CallListing.Term.ReadsNormals(); }

// In a pass of one term, a light other than the term's has its colours zero and gives
// nothing, unless its attenuation divides by zero: infinity times zero is no number, and
// that would spoil the pass. There it is attenuated as if by 1 (constant 1, linear and
// quadratic 0), which leaves its nothing as it is.
GLfloat LightTerm(GLenum light, GLenum pname, GLfloat value) {
  const TLightingTerm& term = CallListing.Term;
  if (term.kind == TLightingTerm::All || term.ReadsNormals()) return value;
  if (term.kind == TLightingTerm::Light && light == GL_LIGHT0 + static_cast<GLenum>(term.light)) return value;
  if (pname == GL_CONSTANT_ATTENUATION) return 1;
  if (pname == GL_LINEAR_ATTENUATION || pname == GL_QUADRATIC_ATTENUATION) return 0;
  return value;
}

const GLfloat* LightTerm(GLenum light, GLenum pname, const GLfloat* values) {
  static const GLfloat kOne[4] = {1, 0, 0, 0};
  const TLightingTerm& term = CallListing.Term;
  if (!PassesLight(light)) return nullptr;
  if (term.kind == TLightingTerm::All) return values;
  if (pname == GL_CONSTANT_ATTENUATION || pname == GL_LINEAR_ATTENUATION || pname == GL_QUADRATIC_ATTENUATION)
    return LightTerm(light, pname, values[0]) == values[0] ? values : pname == GL_CONSTANT_ATTENUATION ? kOne : kZero;
  if (pname != GL_AMBIENT && pname != GL_DIFFUSE && pname != GL_SPECULAR) return values;
  const bool kept = term.kind == TLightingTerm::Light && light == GL_LIGHT0 + static_cast<GLenum>(term.light) &&
                    pname == term.component;
  return kept ? values : kZero;
}

const GLfloat* ModelTerm(GLenum pname, const GLfloat* values) {
  const TLightingTerm& term = CallListing.Term;
  // This test precedes ReadsNormals(), so model parameters other than the global ambient are
  // passed on even in the passes that read normals.
  if (term.kind == TLightingTerm::All || pname != GL_LIGHT_MODEL_AMBIENT) return values;
  if (term.ReadsNormals()) return nullptr;
  return term.kind == TLightingTerm::GlobalAmbient ? values : kZero;
}

const GLfloat* MaterialTerm(GLenum pname, const GLfloat* values) {
  const TLightingTerm& term = CallListing.Term;
  // Unlike in ModelTerm, those passes refuse every parameter here. In the other passes only
  // emission is zeroed, because the reflectances merely scale light colours that are already
  // zeroed where needed.
  if (!PassesMaterial()) return nullptr;
  if (term.kind == TLightingTerm::All || pname != GL_EMISSION) return values;
  return term.kind == TLightingTerm::Emission ? values : kZero;
}

void Begin(GLenum mode) {
  blockMode = mode;
  blockVertices = 0;
}

void Vertex() { ++blockVertices; }

void End() {
  // A block of three vertices gives "glBegin(GL_TRIANGLES) … glEnd()  // 3 Eckpunkte".
  std::string line = "glBegin(" + GLEnumName(blockMode) + ") \u2026 glEnd()  // ";
  Append(line, blockVertices);
  AddLine(line + " Eckpunkte");
  NameBody();
}
}  // namespace recorded_gl
