// Why a pixel has its colour: the lighting equation at the triangle under it, term by
// term, per vertex, then summed, clamped and interpolated as OpenGL does it.
//
// How: the frame is drawn (into the one pixel alone) to read the pixel and its depth, and
// once without text and once without axes to tell those apart (named so at once). Then it runs in OpenGL's feedback
// mode, which hands back every polygon with its vertices in window coordinates and their lit colours: the recording
// layer puts a mark before each body, so the polygons can be told by body, and keeps what was in force for it. The
// front-most polygon covering the pixel centre whose depth matches the depth buffer is the one seen. Lighting is linear
// before the clamp and the polygons come in the same order in every pass, so the frame
// runs once more per term (emission, global ambient, each enabled light's ambient,
// diffuse and specular), with every other term handed to OpenGL as zero: per vertex the
// terms add up to the unclamped colour. Clamp per vertex, interpolate with the pixel
// centre's weights (or take the one colour of a flat triangle), and compare with the
// pixel. Once the polygon is known, the passes narrow the projection to it, so that
// OpenGL hands back a handful of polygons instead of the whole frame.
//
// The factors: the lights and materials are read from OpenGL as each body starts; the
// vertex's eye position comes from its window position through the projection, its
// normal (as the lighting used it, flipped on a back face lit two-sided) from two more
// passes with three lights of unit colour along the eye's axes. From these the
// attenuation, the spot factor, n.L and (n.H)^shininess follow as OpenGL computes them;
// times the light's and the material's colour they give each term again.
//
// The parts: core/explain_hit.h reads feedback and finds the polygon, core/explain_passes.h
// serves the passes, core/lighting_equation.h works out the factors and terms without
// OpenGL, core/explain_json.h writes the explanation as JSON; this file takes the steps.
#pragma once

class TGeometryCache;
struct TGlyphSets;

#include <array>
#include <string>
#include <vector>

#include "core/lighting_equation.h"
#include "core/viewer_state.h"

struct TExplanation {
  int x = 0, y = 0;            // pixel column and row, 0, 0 at the top left
  std::array<int, 3> pixel{};  // 0..255
  std::string what;            // "body", "text", "axis", "edge" (of a body drawn as lines or points) or "background"
  std::string call;            // the body's call, or the glClearColor of the background
  bool lit = false;
  bool smooth = true;
  bool backFace = false;
  bool twoSide = false;
  std::string colorMaterial;  // e.g. "GL_FRONT, GL_AMBIENT" when the material tracks the colour
  std::array<double, 4> currentColour{};
  // A body's: what was in force as it was drawn (its line in the listing among it), the
  // inputs of the lighting equation.
  TBodyState body;
  std::vector<TExplainedVertex> vertices;
  // At the pixel: the corners' terms and factors weighted as the pixel centre sits among
  // them (a flat triangle: its provoking corner's), their sum and its clamp.
  TExplainedVertex atPixel;
  bool reconstructed = false;      // a body's colour was worked out
  std::array<double, 3> colour{};  // the worked-out colour, 0..1: the corners clamped, then weighted
  std::array<int, 3> colour255{};  // and as the framebuffer stores it
};

// Explains pixel (x, y) of the frame that `state` (the viewer's state as it stands, by
// default) draws at width x height. The current context's framebuffer (with a depth
// buffer) is drawn into; the viewer's state and the call listing are as before afterwards.
// With a geometry cache (of the current context) the bodies are drawn from what it
// keeps, as the viewer draws them: Mesa's feedback mode leaks megabytes on each pass
// over long immediate-mode strips (7.6's plane), and none over display lists.
TExplanation ExplainPixel(const TGlyphSets& Glyphs, int width, int height, const TControlValues& controls, int x, int y,
                          const TViewerState& state = ViewerState, TGeometryCache* Geometry = nullptr);
