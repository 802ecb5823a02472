/*
 * Links the inputs of the lighting equation to calls in the listing. InputsOf turns an explained
 * body into labelled values, paired with a call that sets the value in force; InsertableCalls
 * makes calls with starting values; LineSetting searches a listing for the line that sets the same
 * thing as a given call. Calls are built as TListedCall and written by WriteListedCall, and
 * LineSetting reads text back with ReadListedCall. The parameter table decides between vector and
 * single-value calls.
 */
#include "core/lighting_inputs.h"

#include <GL/gl.h>

#include "core/call_changes.h"
#include "core/call_table.h"
#include "core/explain.h"
#include "core/german_numbers.h"

namespace {
TCallArgument Word(const char* word) { return {TCallArgument::Word, word, {}}; }
// An enum word by its value, as the table of calls writes it.
TCallArgument Word(GLenum value) { return Word(EnumWord(value)); }
// The count picks the kind: 1 gives a Number, more gives a Vector. Without values the numbers are
// zeros, which is where InsertableCalls gets its starting values.
TCallArgument Numbers(size_t count, const float* values = nullptr) {
  TCallArgument argument{count > 1 ? TCallArgument::Vector : TCallArgument::Number, "", {}};
  for (size_t k = 0; k < count; ++k) argument.numbers.push_back(values != nullptr ? values[k] : 0.0f);
  return argument;
}

// A parameter call as the listing writes it: vector or single value, as the table has it.
std::string ParameterCall(TCall call, const std::vector<TCallArgument>& words, const char* parameter,
                          const float* values = nullptr) {
  // The table's count for the parameter decides how many floats are read, so values, where given,
  // must hold at least that many, and parameter must be a name the table has.
  TListedCall listed{CallName(call), words, ""};
  listed.arguments.push_back(Numbers(FindParameter(parameter)->shows, values));
  return WriteListedCall(listed);
}

// The calls that set the same thing belong to one family: glEnable and glDisable,
// glLightf and glLightfv, ...
int Family(TCall call) {
  switch (call) {
    case TCall::Enable:
    case TCall::Disable:
      return 0;
    case TCall::Lightf:
    case TCall::Lightfv:
      return 1;
    case TCall::Materialf:
    case TCall::Materialfv:
      return 2;
    case TCall::LightModelf:
    case TCall::LightModelfv:
    case TCall::LightModeli:
      return 3;
    case TCall::Color3f:
    case TCall::Color4f:
      return 4;
    default:
      // A call outside the groups above forms a family of its own; the offset of 5 keeps it clear
      // of families 0 to 4.
      return 5 + static_cast<int>(call);
  }
}

std::string WordAt(const TListedCall& call, size_t argument) {
  return argument < call.arguments.size() ? call.arguments[argument].word : std::string();
}

// Whether a line's word sets what the wanted word names: itself, or both of a pair.
bool Covers(const std::string& line, const std::string& wanted, GLenum both, GLenum first, GLenum second) {
  // This works one way only: a line with GL_FRONT_AND_BACK sets a wanted GL_FRONT, but a line with
  // GL_FRONT does not set a wanted GL_FRONT_AND_BACK, as it leaves the back out.
  return line == wanted || (line == EnumWord(both) && (wanted == EnumWord(first) || wanted == EnumWord(second)));
}

// Compares what is set and ignores the values, so glDisable(GL_LIGHT0) matches a wanted
// glEnable(GL_LIGHT0). The families must agree first, then the words that select the target. A
// name that FindCall does not know matches nothing.
bool Sets(const TListedCall& line, const TListedCall& wanted) {
  const TCallRow* a = FindCall(line.name);
  const TCallRow* b = FindCall(wanted.name);
  if (a == nullptr || b == nullptr || Family(a->call) != Family(b->call)) return false;
  switch (a->call) {
    case TCall::Enable:
    case TCall::Disable:
    case TCall::LightModelf:
    case TCall::LightModelfv:
    case TCall::LightModeli:
      return WordAt(line, 0) == WordAt(wanted, 0);
    case TCall::Lightf:
    case TCall::Lightfv:
      return WordAt(line, 0) == WordAt(wanted, 0) && WordAt(line, 1) == WordAt(wanted, 1);
    case TCall::Materialf:
    case TCall::Materialfv:
      return Covers(WordAt(line, 0), WordAt(wanted, 0), GL_FRONT_AND_BACK, GL_FRONT, GL_BACK) &&
             Covers(WordAt(line, 1), WordAt(wanted, 1), GL_AMBIENT_AND_DIFFUSE, GL_AMBIENT, GL_DIFFUSE);
    default:
      // No word is compared here: for glColor3f and glColor4f, for example, the same family
      // already means the same colour.
      return true;
  }
}

// {0.2, 0.2, 0.2, 1} becomes "(0,2; 0,2; 0,2; 1)". Four floats are read, so c must not point to a
// single value.
std::string Colour(const float* c) {
  const double values[4] = {c[0], c[1], c[2], c[3]};
  return GermanTuple(values, 4, 3, true);
}
std::string Scalar(float value) { return GermanShort(value); }
std::string OnOff(bool on) { return on ? "an" : "aus"; }
}  // namespace

std::vector<std::string> InsertableCalls() {
  std::vector<std::string> calls;
  const auto parameters = [&](TCall call, const std::vector<TCallArgument>& words, std::span<const char* const> names) {
    const bool vector = call == TCall::Lightfv || call == TCall::Materialfv || call == TCall::LightModelfv;
    // A vector call takes the parameters of more than one number, the other calls those of a
    // single number. Running both forms over the same names therefore gives a parameter one call
    // per light or face, in the form that fits it.
    for (const char* name : names)
      if ((FindParameter(name)->shows > 1) == vector) {
        std::vector<TCallArgument> arguments = words;
        arguments.push_back(Word(name));
        calls.push_back(ParameterCall(call, arguments, name));
      }
  };
  for (TCall call : {TCall::Enable, TCall::Disable})
    for (const char* capability : InsertableCapabilities())
      calls.push_back(WriteListedCall({CallName(call), {Word(capability)}, ""}));
  for (TCall call : {TCall::Lightfv, TCall::Lightf})
    for (const char* light : LightWords()) parameters(call, {Word(light)}, LightParameters());
  for (TCall call : {TCall::Materialfv, TCall::Materialf})
    for (const char* face : FaceWords()) parameters(call, {Word(face)}, MaterialParameters());
  for (TCall call : {TCall::LightModelfv, TCall::LightModeli}) parameters(call, {}, LightModelParameters());
  for (TCall call : {TCall::ShadeModel, TCall::ColorMaterial, TCall::FrontFace, TCall::Color3f}) {
    TListedCall listed{CallName(call), {}, ""};
    const TCallRow& row = RowOf(call);
    for (const TArgumentRow& argument : row.arguments) {
      // A choice starts with its first word, any other argument with 0. The first fixed argument
      // ends the list, so nothing from there on is written.
      if (argument.use == TArgumentUse::Fixed) break;
      listed.arguments.push_back(argument.use == TArgumentUse::Choice ? Word(argument.choices.front()) : Numbers(1));
    }
    calls.push_back(WriteListedCall(listed));
  }
  return calls;
}

std::optional<size_t> LineSetting(const std::vector<std::string>& lines, size_t before, const std::string& call) {
  const std::optional<TListedCall> wanted = ReadListedCall(call);
  if (!wanted) return std::nullopt;
  // The search goes backwards from the line above `before`, so the nearest earlier setting wins:
  // before = 9 in a listing of 4 lines starts at index 3, and before = 0 finds nothing. Lines that
  // ReadListedCall cannot read are passed over.
  for (size_t line = std::min(before, lines.size()); line-- > 0;)
    if (const std::optional<TListedCall> listed = ReadListedCall(lines[line]); listed && Sets(*listed, *wanted))
      return line;
  return std::nullopt;
}

std::vector<TLightingInput> InputsOf(const TExplanation& e) {
  std::vector<TLightingInput> inputs;
  if (e.what != "body" || !e.lit) return inputs;
  const TBodyState& body = e.body;
  const TLightingParameters& p = body.parameters;
  // The material of the face seen; a colour glColorMaterial tracks is set by glColor3f.
  const bool back = e.backFace && e.twoSide;
  // The back material counts only under two-sided lighting; a back face lit one-sided uses the
  // front's.
  const GLenum face = back ? GL_BACK : GL_FRONT;
  const TMaterialParameters m = FaceMaterial(body, back);
  const bool faceTracked = body.colorMaterial && (body.colorMaterialFace == GL_FRONT_AND_BACK ||
                                                  body.colorMaterialFace == (back ? GL_BACK : GL_FRONT));
  const auto tracked = [&](GLenum pname) {
    const GLenum mode = body.colorMaterialMode;
    return faceTracked &&
           (mode == pname || (mode == GL_AMBIENT_AND_DIFFUSE && (pname == GL_AMBIENT || pname == GL_DIFFUSE)));
  };
  const auto material = [&](const char* what, GLenum value, const float* values) {
    const char* pname = EnumWord(value);
    // FaceMaterial has already put the current colour into m for a tracked parameter, so only the
    // call differs here. glColor3f gets three separate numbers, while the shown text has all four
    // components.
    if (tracked(value)) {
      inputs.push_back({-1, what, Colour(values),
                        WriteListedCall({CallName(TCall::Color3f),
                                         {Numbers(1, &body.currentColour[0]), Numbers(1, &body.currentColour[1]),
                                          Numbers(1, &body.currentColour[2])},
                                         ""})});
      return;
    }
    // Shininess is a single float and has to take the Scalar branch, because Colour would read
    // beyond it.
    const bool vector = FindParameter(pname)->shows > 1;
    inputs.push_back(
        {-1, what, vector ? Colour(values) : Scalar(values[0]),
         ParameterCall(vector ? TCall::Materialfv : TCall::Materialf, {Word(face), Word(pname)}, pname, values)});
  };
  material("M_a (Umgebung)", GL_AMBIENT, m.ambient);
  material("M_d (diffus)", GL_DIFFUSE, m.diffuse);
  material("M_s (spiegelnd)", GL_SPECULAR, m.specular);
  material("Emission", GL_EMISSION, m.emission);
  material("Glanz s", GL_SHININESS, &m.shininess);

  // The light number -1 marks an input that belongs to no single light; the loop over the lights
  // below gives 0 to 7.
  inputs.push_back({-1, "Umgebung global", Colour(p.modelAmbient),
                    ParameterCall(TCall::LightModelfv, {Word(GL_LIGHT_MODEL_AMBIENT)}, EnumWord(GL_LIGHT_MODEL_AMBIENT),
                                  p.modelAmbient)});
  const float local = p.localViewer ? 1.0f : 0.0f, twoSide = body.twoSide ? 1.0f : 0.0f;
  inputs.push_back({-1, "lokaler Betrachter", OnOff(p.localViewer),
                    ParameterCall(TCall::LightModeli, {Word(GL_LIGHT_MODEL_LOCAL_VIEWER)},
                                  EnumWord(GL_LIGHT_MODEL_LOCAL_VIEWER), &local)});
  inputs.push_back({-1, "zweiseitig", OnOff(body.twoSide),
                    ParameterCall(TCall::LightModeli, {Word(GL_LIGHT_MODEL_TWO_SIDE)},
                                  EnumWord(GL_LIGHT_MODEL_TWO_SIDE), &twoSide)});
  // The call states what is in force: glEnable where normalising is on, glDisable where it is off.
  inputs.push_back(
      {-1, "Normalisierung", OnOff(body.normalize),
       WriteListedCall({CallName(body.normalize ? TCall::Enable : TCall::Disable), {Word(GL_NORMALIZE)}, ""})});

  for (int light = 0; light < 8; ++light) {
    if ((body.lights & (1u << light)) == 0) continue;
    const TLightParameters& l = p.lights[light];
    // OpenGL numbers its lights consecutively, so GL_LIGHT0 + 2 is GL_LIGHT2.
    const GLenum name = GL_LIGHT0 + static_cast<GLenum>(light);
    // The caller passes the shown text ready-made, because it can differ in form from the call's
    // values: the cut-off is shown with a degree sign, and the spot direction with three of the
    // four numbers in its array.
    const auto add = [&](const char* what, GLenum value, const float* values, std::string shown) {
      const char* pname = EnumWord(value);
      const bool vector = FindParameter(pname)->shows > 1;
      inputs.push_back(
          {light, what, std::move(shown),
           ParameterCall(vector ? TCall::Lightfv : TCall::Lightf, {Word(name), Word(pname)}, pname, values)});
    };
    add("L_a (Umgebung)", GL_AMBIENT, l.ambient, Colour(l.ambient));
    add("L_d (diffus)", GL_DIFFUSE, l.diffuse, Colour(l.diffuse));
    add("L_s (spiegelnd)", GL_SPECULAR, l.specular, Colour(l.specular));
    add("Position (im Auge)", GL_POSITION, l.position, Colour(l.position));
    // The listing writes four values for the spot direction, of which OpenGL reads three.
    const float direction[4] = {l.spotDirection[0], l.spotDirection[1], l.spotDirection[2], 0};
    const double spot[3] = {direction[0], direction[1], direction[2]};
    add("Spotrichtung (im Auge)", GL_SPOT_DIRECTION, direction, GermanTuple(spot, 3, 3, true));
    add("\u00d6ffnungswinkel", GL_SPOT_CUTOFF, &l.spotCutoff, GermanAngle(l.spotCutoff));
    add("Spot-Exponent", GL_SPOT_EXPONENT, &l.spotExponent, Scalar(l.spotExponent));
    add("Abschw\u00e4chung konstant", GL_CONSTANT_ATTENUATION, &l.attenuation[0], Scalar(l.attenuation[0]));
    add("Abschw\u00e4chung linear", GL_LINEAR_ATTENUATION, &l.attenuation[1], Scalar(l.attenuation[1]));
    add("Abschw\u00e4chung quadratisch", GL_QUADRATIC_ATTENUATION, &l.attenuation[2], Scalar(l.attenuation[2]));
  }
  return inputs;
}
