// The OpenGL calls of the chosen example in the latest frame, one line a call, as the
// recording layer the examples are compiled with caught them (examples/recorded_gl.h).
// The same layer serves the explanation of a pixel (core/explain.h): it can mark where
// each body's polygons begin, keep what was in force for each body, and pass the calls
// of one term of the lighting equation alone.
#pragma once

#include <string>
#include <vector>

// One term of the lighting equation, for the passes that take a colour apart.
struct TLightingTerm {
  enum Kind { All, Emission, GlobalAmbient, Light } kind = All;
  int light = 0;           // 0..7, for a light's term
  unsigned component = 0;  // GL_AMBIENT, GL_DIFFUSE or GL_SPECULAR, for a light's term
};

// What was in force when a body was drawn, as the examples' calls set it.
struct TBodyState {
  std::string call;             // the body's line in the listing
  bool lighting = true;
  unsigned lights = 0;          // bit n: GL_LIGHTn enabled
  bool smooth = true;
  bool twoSide = false;
  bool clockwiseFront = false;  // glFrontFace(GL_CW)
  bool colorMaterial = false;
  unsigned colorMaterialFace = 0, colorMaterialMode = 0;
  float currentColour[4] = {0, 0, 0, 1};
};

struct TCallListing {
  bool Enabled = false;  // someone wants the calls (the calls window, the snapshot tool)
  bool Active = false;   // the dispatcher is inside an example's branch of a recorded frame
  std::vector<std::string> Lines;

  // For explaining a pixel: a glPassThrough(n) before body n, and its state in Bodies.
  bool MarkBodies = false;
  std::vector<TBodyState> Bodies;
  TBodyState Tracked;   // the state as the calls changed it so far
  TLightingTerm Term;   // every term, or this one alone (the others are passed as zero)
};

extern TCallListing CallListing;
