// OpenGL's fixed-function lighting equation at one vertex, worked out from what was in
// force for a body (core/call_listing.h's TBodyState) and the vertex's position and
// normal in eye coordinates:
//
//   colour = emission + global ambient * M_a
//          + sum over the lights: attenuation * spot * (L_a M_a + max(n.L, 0) L_d M_d + (n.H)^s L_s M_s)
//
// each light's factors, and each term as factor times colour (the light's colour times
// the material's). Neither OpenGL nor Qt is called here: the equation is plain numbers,
// so that every branch of it can be checked from a table without a context. What OpenGL
// itself made of each term comes from the explanation's passes (core/explain_passes.h);
// the two must agree.
#pragma once

#include <array>
#include <vector>

#include "core/call_listing.h"

// What a term of the equation is.
enum class TTermKind {
  Emission,       // the material's emission
  GlobalAmbient,  // the light model's ambient times the material's ambient
  Ambient,        // a light's ambient share
  Diffuse,        // a light's diffuse share
  Specular,       // a light's specular share
  LightOff,       // a light that is off for the body, named by the frame
  CurrentColour,  // an unlit body's colour
};

// Why a term is zero, where one reason says it.
enum class TTermReason {
  None,
  OutsideTheSpot,        // the spot factor is zero
  LightFromBehind,       // the diffuse share: n.L < 0
  NoHighlightDirection,  // the specular share: n.L <= 0
  LightOff,              // the light is off
};

struct TExplainedTerm {
  TTermKind kind = TTermKind::CurrentColour;
  int light = -1;               // 0..7 for a light's term
  std::array<double, 3> rgb{};  // OpenGL's own, from a pass of this term alone
  // The term as the equation builds it: factor x colour. The colour is the light's times
  // the material's (the emission alone; the global ambient times the material's ambient),
  // the factor the product of the light's factors that apply to the share.
  std::array<double, 3> colour{};
  double factor = 1;
  TTermReason reason = TTermReason::None;
};

// One light's factors at a vertex, worked out from what OpenGL held for the body and the
// vertex's position and normal in eye coordinates.
struct TExplainedLight {
  int light = 0;
  bool on = true;  // enabled for the body
  bool positional = false;
  double distance = 0, attenuation = 1;  // 1 / (constant + linear d + quadratic d^2); 1 for a directional light
  // constant + linear d + quadratic d^2. Where it is 0, OpenGL divides by zero: the
  // attenuation is infinite, and infinity times zero (a zero factor or colour) no number.
  double attenuationDivisor = 1;
  bool spot = false;                                                         // a cut-off other than 180
  double spotAngle = 0, spotCutoff = 180, spotExponent = 0, spotFactor = 1;  // angle to the spot's axis, degrees
  double nDotL = 0, angle = 0;                          // n.L and the angle between the normal and the light, degrees
  double nDotH = 0, shininess = 0, specularFactor = 0;  // (n.H)^shininess where n.L > 0, else 0
};

struct TExplainedVertex {
  std::array<double, 3> window{};         // x, y (from the top), depth
  bool onEdge = false;                    // made where OpenGL clipped the triangle at the picture's edge
  std::array<double, 3> eye{}, normal{};  // in eye coordinates, the normal as the lighting used it
  std::vector<TExplainedLight> lights;
  std::vector<TExplainedTerm> terms;
  std::array<double, 3> sum{};  // unclamped
  std::array<double, 3> clamped{};
  double weight = 0;  // of the pixel centre
};

// The material a face is lit with: the front's, or the back's where `back` (a back face
// lit two-sided), with the colours glColorMaterial tracks for that face replaced by the
// current colour.
TMaterialParameters FaceMaterial(const TBodyState& body, bool back);

// Light `light`'s factors at a vertex at `eye` with `normal` (as the lighting uses it:
// turned round on a back face lit two-sided), under `body`'s state.
TExplainedLight LightFactors(const TBodyState& body, int light, const std::array<double, 3>& eye,
                             const std::array<double, 3>& normal, bool back);

// The terms of a lit body, in the order the explanation shows them: the emission, the
// global ambient, then each light that is on with its ambient, diffuse and specular
// share, or that is off and `namedLights` names (bit n: light n), as one term.
std::vector<TExplainedTerm> TermsOf(const TBodyState& body, unsigned namedLights);

// The lights' factors and the terms (TermsOf's, with colour, factor and reason; OpenGL's
// rgb left at zero) at the vertex, from its eye position and normal.
void WorkOutTerms(TExplainedVertex& vertex, const TBodyState& body, bool back, unsigned namedLights);

// Whether OpenGL divides by zero for a light that is on at the vertex: its attenuation
// is then infinite, and its shares and the sum are infinite or no number (NaN).
bool DividesByZero(const TExplainedLight& light);

// What a share is where OpenGL divides by zero: factor times colour as OpenGL computes
// it, infinite or no number (NaN) where infinity meets zero.
std::array<double, 3> ShareOf(const TExplainedTerm& term);

// The corners weighted: terms, factors and colours at the pixel centre, the sum and its
// clamp (where the sum is infinite or no number, the corners' clamps weighted). A reason stands at the pixel where
// every corner that counts (of a weight above zero) gives the term that reason.
TExplainedVertex AtPixel(const std::vector<TExplainedVertex>& corners);
