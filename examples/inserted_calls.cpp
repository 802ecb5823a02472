// The calls a student put into a listing, made through the recording layer's wrappers as
// if the example made them there: they are listed (as put in), and the explanation's
// passes treat them as the example's own.
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>

#include "core/call_table.h"
#include "core/gl_text.h"
#include "core/matrix4.h"
#include "examples/recorded_gl.h"

namespace recorded_gl {
namespace {
// The OpenGL constant an argument names; 0 where the call has too few arguments, so no index runs
// past the end.
GLenum Word(const TListedCall& call, size_t argument) {
  return argument < call.arguments.size() ? GLEnumValue(call.arguments[argument].word) : 0;
}

// The numbers of an argument, at least four (zeros beyond those given).
std::array<GLfloat, 4> Values(const TListedCall& call, size_t argument) {
  std::array<GLfloat, 4> values{};
  if (argument < call.arguments.size()) {
    const std::vector<float>& numbers = call.arguments[argument].numbers;
    // At most four are taken and further numbers are dropped; a lone 5 becomes 5, 0, 0, 0.
    std::copy(numbers.begin(), numbers.begin() + std::min<size_t>(numbers.size(), 4), values.begin());
  }
  return values;
}

// A light's position or spot direction as OpenGL holds it (eye coordinates), taken back
// through the model-view matrix in force, so that the call hands OpenGL the same.
void FromEye(GLenum pname, GLfloat* values) {
  GLfloat modelView[16], inverse[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
  if (!Inverted(modelView, inverse)) return;
  const std::array<GLfloat, 4> object =
      Times(inverse, std::array<GLfloat, 4>{values[0], values[1], values[2], pname == GL_POSITION ? values[3] : 0});
  std::copy(object.begin(), object.begin() + (pname == GL_POSITION ? 4 : 3), values);
}
}  // namespace

std::optional<TListedCall> HeldByOpenGL(const TListedCall& call) {
  const TCallRow* row = FindCall(call.name);
  if (row == nullptr || !row->insertable) return std::nullopt;
  TListedCall held = call;
  GLfloat values[4] = {0, 0, 0, 0};
  GLint integers[4] = {0, 0, 0, 0};
  const auto setNumbers = [&](size_t argument, const GLfloat* from) {
    if (argument >= held.arguments.size()) return;
    std::vector<float>& numbers = held.arguments[argument].numbers;
    for (size_t k = 0; k < numbers.size() && k < 4; ++k) numbers[k] = from[k];
  };
  const auto setWord = [&](size_t argument, GLint value) {
    if (argument < held.arguments.size()) held.arguments[argument].word = GLEnumName(static_cast<GLenum>(value));
  };
  switch (row->call) {
    case TCall::Enable:
    case TCall::Disable:
      held.name = CallName(glIsEnabled(Word(call, 0)) ? TCall::Enable : TCall::Disable);
      break;
    case TCall::Lightf:
    case TCall::Lightfv:
      glGetLightfv(Word(call, 0), Word(call, 1), values);
      if (Word(call, 1) == GL_POSITION || Word(call, 1) == GL_SPOT_DIRECTION) FromEye(Word(call, 1), values);
      setNumbers(2, values);
      break;
    case TCall::Materialf:
    case TCall::Materialfv: {
      // Both faces: the front's (the lessons set them alike). Ambient and diffuse at once
      // are one value: the diffuse's, which the lessons set them to where they set both.
      const GLenum face = Word(call, 0) == GL_BACK ? GL_BACK : GL_FRONT;
      const GLenum pname = Word(call, 1) == GL_AMBIENT_AND_DIFFUSE ? GL_DIFFUSE : Word(call, 1);
      glGetMaterialfv(face, pname, values);
      setNumbers(2, values);
      break;
    }
    case TCall::LightModelfv:
    case TCall::LightModeli:
      glGetFloatv(Word(call, 0), values);
      setNumbers(1, values);
      break;
    case TCall::ShadeModel:
      glGetIntegerv(GL_SHADE_MODEL, integers);
      setWord(0, integers[0]);
      break;
    case TCall::FrontFace:
      glGetIntegerv(GL_FRONT_FACE, integers);
      setWord(0, integers[0]);
      break;
    case TCall::ColorMaterial:
      glGetIntegerv(GL_COLOR_MATERIAL_FACE, integers);
      setWord(0, integers[0]);
      glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, integers);
      setWord(1, integers[0]);
      break;
    case TCall::Color3f:
      glGetFloatv(GL_CURRENT_COLOR, values);
      for (size_t k = 0; k < 3 && k < held.arguments.size(); ++k) held.arguments[k].numbers = {values[k]};
      break;
    default:
      return std::nullopt;
  }
  return held;
}

// Chooses between the call as asked and its held form, then switches on the table's row to the
// matching OpenGL call. Where HeldByOpenGL has no answer, the call is made as asked.
void MakeInsertedCall(const TListedCall& asked, bool held) {
  std::optional<TListedCall> filled;
  if (CallListing.FillInserted || held) filled = HeldByOpenGL(asked);
  const TListedCall& call = filled ? *filled : asked;
  // Looked up by the chosen call's name, since the held form may have turned glEnable into
  // glDisable.
  const TCallRow* row = FindCall(call.name);
  if (row == nullptr) return;
  // Padded to four numbers, because the vector calls read up to four floats through the pointer. A
  // GL_POSITION given as three numbers thus gets w = 0 and is directional.
  const std::array<GLfloat, 4> first = Values(call, 0), third = Values(call, 2);
  switch (row->call) {
    case TCall::Enable:
      glEnable(Word(call, 0));
      break;
    case TCall::Disable:
      glDisable(Word(call, 0));
      break;
    case TCall::Lightf:
      glLightf(Word(call, 0), Word(call, 1), third[0]);
      break;
    case TCall::Lightfv:
      glLightfv(Word(call, 0), Word(call, 1), third.data());
      break;
    case TCall::Materialf:
      glMaterialf(Word(call, 0), Word(call, 1), third[0]);
      break;
    case TCall::Materialfv:
      glMaterialfv(Word(call, 0), Word(call, 1), third.data());
      break;
    case TCall::LightModelfv:
      glLightModelfv(Word(call, 0), Values(call, 1).data());
      break;
    case TCall::LightModeli:
      glLightModeli(Word(call, 0), static_cast<GLint>(Values(call, 1)[0]));
      break;
    case TCall::ShadeModel:
      glShadeModel(Word(call, 0));
      break;
    case TCall::FrontFace:
      glFrontFace(Word(call, 0));
      break;
    case TCall::ColorMaterial:
      glColorMaterial(Word(call, 0), Word(call, 1));
      break;
    case TCall::Color3f:
      glColor3f(first[0], Values(call, 1)[0], third[0]);
      break;
    default:
      break;
  }
}

// Runs during static initialisation and hooks BeforeOwnCall into DrawScene, which calls it after
// the branch while the listing is active. The pointer's own null is a constant initialiser, set
// before this, so the order of the files does not matter.
[[maybe_unused]] const bool kAfterBranch = (MakeCallsAfterBranch = &BeforeOwnCall, true);
}  // namespace recorded_gl
