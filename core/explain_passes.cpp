#include "core/explain_passes.h"

#include <GL/gl.h>

namespace {
// The state a body is drawn under, as OpenGL holds it.
void ReadDrawingState(TBodyState& state) {
  state.lighting = glIsEnabled(GL_LIGHTING);
  for (int light = 0; light < 8; ++light)
    if (glIsEnabled(GL_LIGHT0 + light)) state.lights |= 1u << light;
  GLint value = 0;
  glGetIntegerv(GL_SHADE_MODEL, &value);
  state.smooth = value == GL_SMOOTH;
  glGetIntegerv(GL_FRONT_FACE, &value);
  state.clockwiseFront = value == GL_CW;
  GLfloat twoSide = 0;
  glGetFloatv(GL_LIGHT_MODEL_TWO_SIDE, &twoSide);
  state.twoSide = twoSide != 0;
  state.colorMaterial = glIsEnabled(GL_COLOR_MATERIAL);
  state.normalize = glIsEnabled(GL_NORMALIZE);
  glGetIntegerv(GL_COLOR_MATERIAL_FACE, &value);
  state.colorMaterialFace = static_cast<unsigned>(value);
  glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &value);
  state.colorMaterialMode = static_cast<unsigned>(value);
  glGetFloatv(GL_CURRENT_COLOR, state.currentColour);
}

// The passes that read the normals: lights 0, 1 and 2 along the eye's x, y and z axes
// (or against them), diffuse 0.5 in red, green and blue, on a white diffuse material
// with nothing else: a vertex's colour is half the positive part of each coordinate of
// its normal (half, so that a normal up to twice unit length fits under the clamp).
void SetUpNormalLights(bool plus) {
  const GLfloat zero[4] = {0, 0, 0, 0}, white[4] = {1, 1, 1, 1};
  const float sign = plus ? 1.0f : -1.0f;
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  for (int light = 0; light < 8; ++light) {
    const GLenum name = GL_LIGHT0 + static_cast<GLenum>(light);
    if (light >= 3) {
      glDisable(name);
      continue;
    }
    GLfloat direction[4] = {0, 0, 0, 0}, colour[4] = {0, 0, 0, 1};
    direction[light] = sign;
    colour[light] = 0.5f;
    glEnable(name);
    glLightfv(name, GL_POSITION, direction);
    glLightfv(name, GL_AMBIENT, zero);
    glLightfv(name, GL_DIFFUSE, colour);
    glLightfv(name, GL_SPECULAR, zero);
    glLightf(name, GL_SPOT_CUTOFF, 180);
  }
  glPopMatrix();
  glDisable(GL_COLOR_MATERIAL);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, zero);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, zero);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, zero);
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, zero);
}
}  // namespace

void StartRecordedBranch() {
  // The lights on as the branch starts are named, as are those its calls name.
  CallListing.NamedLights = 0;
  if (CallListing.MarkBodies)
    for (int light = 0; light < 8; ++light)
      if (glIsEnabled(GL_LIGHT0 + light)) CallListing.NamedLights |= 1u << light;

  // One term alone: what the start-up or OpenGL's defaults put in the other terms goes
  // to zero here; what the example sets, the recording layer passes as zero.
  const TLightingTerm& term = CallListing.Term;
  if (term.kind == TLightingTerm::All) return;
  if (term.ReadsNormals()) return SetUpNormalLights(term.kind == TLightingTerm::NormalsPlus);
  const GLfloat zero[4] = {0, 0, 0, 0};
  for (int light = 0; light < 8; ++light) {
    for (GLenum component : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR})
      if (!(term.kind == TLightingTerm::Light && term.light == light && term.component == component))
        glLightfv(GL_LIGHT0 + light, component, zero);
    // Another term's light gives nothing, also where its attenuation divides by zero
    // (infinity times its zero colour would be no number): it is attenuated by 1 here.
    if (!(term.kind == TLightingTerm::Light && term.light == light)) {
      glLightf(GL_LIGHT0 + light, GL_CONSTANT_ATTENUATION, 1);
      glLightf(GL_LIGHT0 + light, GL_LINEAR_ATTENUATION, 0);
      glLightf(GL_LIGHT0 + light, GL_QUADRATIC_ATTENUATION, 0);
    }
  }
  if (term.kind != TLightingTerm::GlobalAmbient) glLightModelfv(GL_LIGHT_MODEL_AMBIENT, zero);
  if (term.kind != TLightingTerm::Emission) glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, zero);
}

void ReadBodyState(TBodyState& body) {
  ReadDrawingState(body);
  TLightingParameters& p = body.parameters;
  for (int light = 0; light < 8; ++light) {
    TLightParameters& l = p.lights[light];
    const GLenum name = GL_LIGHT0 + static_cast<GLenum>(light);
    glGetLightfv(name, GL_AMBIENT, l.ambient);
    glGetLightfv(name, GL_DIFFUSE, l.diffuse);
    glGetLightfv(name, GL_SPECULAR, l.specular);
    glGetLightfv(name, GL_POSITION, l.position);
    glGetLightfv(name, GL_SPOT_DIRECTION, l.spotDirection);
    glGetLightfv(name, GL_SPOT_EXPONENT, &l.spotExponent);
    glGetLightfv(name, GL_SPOT_CUTOFF, &l.spotCutoff);
    glGetLightfv(name, GL_CONSTANT_ATTENUATION, &l.attenuation[0]);
    glGetLightfv(name, GL_LINEAR_ATTENUATION, &l.attenuation[1]);
    glGetLightfv(name, GL_QUADRATIC_ATTENUATION, &l.attenuation[2]);
  }
  // Under glColorMaterial OpenGL holds the tracked colours as the current colour set them.
  for (int side = 0; side < 2; ++side) {
    TMaterialParameters& m = p.material[side];
    const GLenum face = side == 0 ? GL_FRONT : GL_BACK;
    glGetMaterialfv(face, GL_AMBIENT, m.ambient);
    glGetMaterialfv(face, GL_DIFFUSE, m.diffuse);
    glGetMaterialfv(face, GL_SPECULAR, m.specular);
    glGetMaterialfv(face, GL_EMISSION, m.emission);
    glGetMaterialfv(face, GL_SHININESS, &m.shininess);
  }
  glGetFloatv(GL_LIGHT_MODEL_AMBIENT, p.modelAmbient);
  GLfloat localViewer = 0;
  glGetFloatv(GL_LIGHT_MODEL_LOCAL_VIEWER, &localViewer);
  p.localViewer = localViewer != 0;
  glGetDoublev(GL_PROJECTION_MATRIX, p.projection);
  glGetIntegerv(GL_VIEWPORT, p.viewport);
  glGetDoublev(GL_DEPTH_RANGE, p.depthRange);
}

TLightingTerm PassOf(const TExplainedTerm& term) {
  switch (term.kind) {
    case TTermKind::Emission:
      return {TLightingTerm::Emission, 0, 0};
    case TTermKind::GlobalAmbient:
      return {TLightingTerm::GlobalAmbient, 0, 0};
    case TTermKind::Ambient:
      return {TLightingTerm::Light, term.light, GL_AMBIENT};
    case TTermKind::Diffuse:
      return {TLightingTerm::Light, term.light, GL_DIFFUSE};
    case TTermKind::Specular:
      return {TLightingTerm::Light, term.light, GL_SPECULAR};
    case TTermKind::LightOff:
    case TTermKind::CurrentColour:
      break;
  }
  return {};
}
