#include "core/explain.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/call_listing.h"
#include "core/call_table.h"
#include "core/explain_hit.h"
#include "core/explain_passes.h"
#include "core/gl_text.h"
#include "core/lighting_equation.h"

namespace {
std::string Number(double value) { return ShortestText(static_cast<float>(value)); }

std::array<int, 3> ReadPixel(int x, int row) {
  GLubyte rgba[4] = {0, 0, 0, 0};
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, row, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glPopClientAttrib();
  return {rgba[0], rgba[1], rgba[2]};
}
}  // namespace

TExplanation ExplainPixel(const TGlyphSets& Glyphs, int width, int height, const TControlValues& controls, int x, int y,
                          const TViewerState& state, TGeometryCache* Geometry) {
  if (x < 0 || y < 0 || x >= width || y >= height) throw std::runtime_error("the point is outside the picture");
  // A copy: `state` may be the viewer's state itself, which the passes below change.
  const TViewerState viewer = state;
  // Whatever happens here, the viewer and the listing are as they were after it.
  const TViewerState before = ViewerState;
  const TCallListing listing = CallListing;
  struct Restore {
    const TViewerState& viewer;
    const TCallListing& listing;
    ~Restore() {
      glRenderMode(GL_RENDER);
      glDisable(GL_SCISSOR_TEST);
      ViewerState = viewer;
      CallListing = listing;
    }
  } restore{before, listing};

  TExplanation e;
  e.x = x, e.y = y;
  const int row = height - 1 - y;  // OpenGL counts rows from the bottom
  const double cx = x + 0.5, cy = row + 0.5;

  // The pictures: only the pixel is drawn.
  glScissor(x, row, 1, 1);
  glEnable(GL_SCISSOR_TEST);
  auto drawPlain = [&](const TGlyphSets& glyphs, bool axes) {
    ViewerState = viewer;
    ViewerState.ShowAxes = axes;
    CallListing = TCallListing{};
    CallListing.Changes = listing.Changes;  // a student's changes make the frame
    DrawFrame(glyphs, width, height, controls, Geometry);
  };
  drawPlain(Glyphs, viewer.ShowAxes);
  e.pixel = ReadPixel(x, row);
  GLfloat depth = 1;
  glReadPixels(x, row, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);

  // Text and axes: the pixel is theirs where it changes without them.
  const GLuint noList = 0xFFFF0000u;  // no display lists there: the text draws nothing
  drawPlain(TGlyphSets{noList, noList, Glyphs.PixelRatio, nullptr}, viewer.ShowAxes);
  if (ReadPixel(x, row) != e.pixel) {
    e.what = "text";
    return e;
  }
  if (viewer.ShowAxes) {
    drawPlain(Glyphs, false);
    if (ReadPixel(x, row) != e.pixel) {
      e.what = "axis";
      return e;
    }
  }
  glDisable(GL_SCISSOR_TEST);

  // The polygons and their bodies.
  auto pass = [&](const TLightingTerm& term, const TPickRegion* pick, const TPolygonSeen& polygon) {
    Feedback(
        [&] {
          ViewerState = viewer;
          CallListing = TCallListing{};
          CallListing.Changes = listing.Changes;
          CallListing.Enabled = true;
          CallListing.MarkBodies = true;
          CallListing.Term = term;
          DrawFrame(Glyphs, width, height, controls, Geometry, pick);
        },
        polygon);
  };
  TPixelHit hit;
  pass(TLightingTerm{}, nullptr,
       [&](int body, const float* vertices, int n) { hit.Try(body, vertices, n, cx, cy, depth); });
  const std::vector<TBodyState> bodies = CallListing.Bodies;
  const std::vector<std::string> lines = CallListing.Lines;
  const unsigned namedLights = CallListing.NamedLights;

  if (hit.depthError > 2e-4 || static_cast<size_t>(hit.polygon.body) >= bodies.size()) {
    // Drawn into (the clear leaves the depth at 1), yet no filled polygon covers the
    // pixel: a body's edges or corners, drawn as lines or points (glPolygonMode).
    if (depth < 1) {
      e.what = "edge";
      return e;
    }
    e.what = "background";
    const std::string clear = std::string(CallName(TCall::ClearColor)) + "(";
    e.call = clear + Number(kClearColor[0]) + ", " + Number(kClearColor[1]) + ", " + Number(kClearColor[2]) + ", " +
             Number(kClearColor[3]) + ")";
    for (const std::string& line : lines)
      if (line.rfind(clear, 0) == 0) e.call = line;  // the example's own clear
    return e;
  }

  const TFeedbackPolygon& polygon = hit.polygon;
  const TBodyState& body = bodies[static_cast<size_t>(polygon.body)];
  e.what = "body";
  e.call = body.call;
  e.body = body;
  e.lit = body.lighting;
  e.smooth = body.smooth;
  e.twoSide = body.twoSide;
  std::copy(body.currentColour, body.currentColour + 4, e.currentColour.begin());
  if (body.colorMaterial)
    e.colorMaterial = GLEnumName(body.colorMaterialFace) + ", " + GLEnumName(body.colorMaterialMode);
  // Wound counter-clockwise on the screen is the front, unless glFrontFace(GL_CW).
  const auto& a = polygon.vertices[0];
  const auto& b = polygon.vertices[1];
  const auto& c = polygon.vertices[2];
  const double area = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
  e.backFace = body.clockwiseFront ? area > 0 : area < 0;

  // The same polygon in passes narrowed to it, one a term, and two for the normal.
  const TPickRegion region = RegionAround(polygon, width, height);
  auto narrowed = [&](const TLightingTerm& term) {
    TPolygonMatch match(polygon, region, Viewport);
    pass(term, &region, std::ref(match));
    if (match.found.body < 0) throw std::runtime_error("the passes drew different polygons");
    return match.found;
  };
  // A pass a term, in the order of the equation's terms (a light that is off has none).
  std::vector<TFeedbackPolygon> terms;
  TFeedbackPolygon normalsPlus, normalsMinus;
  if (e.lit) {
    for (const TExplainedTerm& term : TermsOf(body, namedLights))
      if (term.kind != TTermKind::LightOff) terms.push_back(narrowed(PassOf(term)));
    normalsPlus = narrowed({TLightingTerm::NormalsPlus, 0, 0});
    normalsMinus = narrowed({TLightingTerm::NormalsMinus, 0, 0});
  }

  // Smooth: the corners of the triangle under the pixel, weighted as the pixel centre
  // sits among them. Flat: the whole triangle takes the colour of its provoking vertex,
  // by OpenGL's default the last one.
  std::vector<std::pair<int, double>> corners;
  for (int k = 0; k < 3; ++k) corners.emplace_back(hit.corners[k], e.smooth ? hit.weights[k] : 0.0);
  if (!e.smooth) {
    const int provoking = static_cast<int>(polygon.vertices.size()) - 1;
    auto found = std::find_if(corners.begin(), corners.end(), [&](const auto& c) { return c.first == provoking; });
    if (found == corners.end()) found = corners.insert(corners.end(), {provoking, 0.0});
    found->second = 1.0;
  }
  auto onEdge = [&](const std::array<float, 7>& v) {
    return v[0] <= 1e-3 || v[1] <= 1e-3 || v[0] >= width - 1e-3 || v[1] >= height - 1e-3;
  };
  for (const auto& [corner, weight] : corners) {
    TExplainedVertex v;
    const size_t k = static_cast<size_t>(corner);
    const auto& seen = polygon.vertices[k];
    v.window = {seen[0], height - seen[1], seen[2]};
    v.onEdge = onEdge(seen);
    v.weight = weight;
    if (e.lit) {
      v.eye = EyeOf(body.parameters, seen);
      for (int ch = 0; ch < 3; ++ch)
        v.normal[ch] = 2.0 * (normalsPlus.vertices[k][3 + ch] - normalsMinus.vertices[k][3 + ch]);
      WorkOutTerms(v, body, e.backFace && e.twoSide, namedLights);
      auto pass = terms.begin();
      for (TExplainedTerm& term : v.terms) {
        if (term.kind == TTermKind::LightOff) continue;
        const auto& t = (pass++)->vertices[k];
        term.rgb = {t[3], t[4], t[5]};
        // A light whose attenuation divides by zero cannot be drawn alone: infinity
        // times its other shares' zero colours spoils every pass of it. Its shares are
        // what OpenGL computes for them, infinite or no number.
        for (const TExplainedLight& f : v.lights)
          if (f.light == term.light && DividesByZero(f)) term.rgb = ShareOf(term);
        for (int ch = 0; ch < 3; ++ch) v.sum[ch] += term.rgb[ch];
      }
    } else {
      // Unlit: the vertex takes the current colour.
      TExplainedTerm current;
      current.kind = TTermKind::CurrentColour;
      current.rgb = {seen[3], seen[4], seen[5]};
      current.colour = current.rgb;
      v.terms.push_back(current);
      for (int ch = 0; ch < 3; ++ch) v.sum[ch] = seen[3 + ch];
    }
    // A sum that is infinite or no number: OpenGL's clamp makes of it what the vertex
    // has in the frame (Mesa: 1 for infinity and for no number alike).
    for (int ch = 0; ch < 3; ++ch)
      v.clamped[ch] = std::isfinite(v.sum[ch]) ? std::clamp(v.sum[ch], 0.0, 1.0) : seen[3 + ch];
    e.vertices.push_back(std::move(v));
  }
  for (int ch = 0; ch < 3; ++ch) {
    double colour = 0;
    for (const TExplainedVertex& v : e.vertices) colour += v.weight * v.clamped[ch];
    e.colour[ch] = std::clamp(colour, 0.0, 1.0);
    e.colour255[ch] = static_cast<int>(std::lround(e.colour[ch] * 255));
  }
  e.atPixel = AtPixel(e.vertices);
  e.reconstructed = true;
  return e;
}
