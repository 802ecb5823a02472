// The OpenGL calls of the chosen example in the latest frame, one line a call, as the
// recording layer the examples are compiled with caught them (examples/recorded_gl.h).
// The same layer serves the explanation of a pixel (core/explain.h): it can mark where
// each body's polygons begin, keep what was in force for each body, and pass the calls
// of one term of the lighting equation alone.
#pragma once

#include <string>
#include <vector>

#include "core/call_changes.h"

// One term of the lighting equation, for the passes that take a colour apart; or, for
// the passes that read the normals, three lights of the explanation's own along the
// eye's axes (+x, +y, +z or -x, -y, -z) in place of the frame's lights and materials.
struct TLightingTerm {
  enum Kind { All, Emission, GlobalAmbient, Light, NormalsPlus, NormalsMinus } kind = All;
  int light = 0;           // 0..7, for a light's term
  unsigned component = 0;  // GL_AMBIENT, GL_DIFFUSE or GL_SPECULAR, for a light's term
  bool ReadsNormals() const { return kind == NormalsPlus || kind == NormalsMinus; }
};

// A light and the materials as OpenGL holds them when a body is drawn (positions and
// directions in eye coordinates), for the factors of the lighting equation.
struct TLightParameters {
  float ambient[4], diffuse[4], specular[4], position[4], spotDirection[3];
  float spotExponent, spotCutoff, attenuation[3];  // constant, linear, quadratic
};
struct TMaterialParameters {
  float ambient[4], diffuse[4], specular[4], emission[4], shininess;
};
struct TLightingParameters {
  TLightParameters lights[8];
  TMaterialParameters material[2];  // front, back
  float modelAmbient[4];
  bool localViewer = false;
  double projection[16];
  int viewport[4];
  double depthRange[2];
};

// What was in force when a body was drawn, read from OpenGL as it starts.
struct TBodyState {
  std::string call;  // the body's line in the listing
  size_t line = 0;   // and its index there
  bool lighting = true;
  unsigned lights = 0;  // bit n: GL_LIGHTn enabled
  bool smooth = true;
  bool twoSide = false;
  bool clockwiseFront = false;  // glFrontFace(GL_CW)
  bool colorMaterial = false;
  bool normalize = false;  // GL_NORMALIZE
  unsigned colorMaterialFace = 0, colorMaterialMode = 0;
  float currentColour[4] = {0, 0, 0, 1};
  TLightingParameters parameters{};
};

struct TCallListing {
  bool Enabled = false;  // someone wants the calls (the calls window, the snapshot tool)
  bool Active = false;   // the dispatcher is inside an example's branch of a recorded frame
  std::vector<std::string> Lines;

  // A student's changes, by the place of their call among the example's own calls
  // (core/frame_changes.h puts them here): OpenGL is handed the values as changed, and
  // the lines show them. A frame with changes is recorded whether or not someone wants
  // the calls. Originals: per line, the example's own text where a change made the line
  // differ ("" elsewhere); Places: per line, the place of its call; Applied: the places a
  // change was made at in the frame.
  TCallChanges Changes;
  std::vector<std::string> Originals;
  std::vector<size_t> Places;
  std::vector<size_t> Applied;
  std::vector<TLineKind> Kinds;  // per line: the example's own call, put in, or left out
  bool Recorded = false;         // the latest frame recorded its calls

  // While the recording layer makes the calls a student put in: their lines have no
  // place. NextPlace: the place of the example's next own call; InsertedUpTo: the places
  // before which the calls put in were made; LeftOut: the call being recorded is not made.
  bool Inserting = false;
  bool FillInserted = false;  // the calls put in are made with what OpenGL holds there (inserting changes nothing)
  bool LeftOut = false;
  size_t NextPlace = 0;
  size_t InsertedUpTo = 0;

  // For explaining a pixel: a glPassThrough(n) before body n, and its state in Bodies.
  bool MarkBodies = false;
  std::vector<TBodyState> Bodies;
  unsigned NamedLights = 0;  // bit n: GL_LIGHTn was on as the branch started, or a call named it
  TLightingTerm Term;        // every term, or this one alone (the others are passed as zero)
};

extern TCallListing CallListing;
// Makes the calls a student put in after the branch's last call (the recording layer,
// examples/recorded_gl.cpp, sets it; the dispatcher calls it as a recorded branch ends).
extern void (*MakeCallsAfterBranch)();

// Reads what OpenGL holds for the body about to be drawn (core/explain_passes.cpp).
void ReadBodyState(TBodyState& body);
