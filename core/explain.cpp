#include "core/explain.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "core/call_listing.h"
#include "core/gl_text.h"

namespace {
// One polygon of a feedback pass: the body whose mark came before it, and per vertex
// x, y, z (window) and r, g, b, a.
struct Polygon {
  int body = -1;
  std::vector<std::array<float, 7>> vertices;
};

std::vector<Polygon> Feedback(const std::function<void()>& draw) {
  static std::vector<GLfloat> buffer(1 << 22);
  for (;;) {
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint count = glRenderMode(GL_RENDER);
    if (count < 0) {  // the buffer was too small: again with a larger one
      if (buffer.size() >= (size_t{1} << 28)) throw std::runtime_error("the frame has too many polygons to explain");
      buffer.resize(buffer.size() * 4);
      continue;
    }
    std::vector<Polygon> polygons;
    int body = -1;
    auto vertex = [&](GLint at) {
      std::array<float, 7> v;
      std::copy(buffer.begin() + at, buffer.begin() + at + 7, v.begin());
      return v;
    };
    for (GLint i = 0; i < count;) {
      const GLint token = static_cast<GLint>(buffer[i++]);
      if (token == GL_PASS_THROUGH_TOKEN) {
        body = static_cast<int>(buffer[i++]);
      } else if (token == GL_POLYGON_TOKEN) {
        const GLint n = static_cast<GLint>(buffer[i++]);
        Polygon polygon;
        polygon.body = body;
        for (GLint k = 0; k < n; ++k, i += 7) polygon.vertices.push_back(vertex(i));
        polygons.push_back(std::move(polygon));
      } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
        i += 14;
      } else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN ||
                 token == GL_COPY_PIXEL_TOKEN) {
        i += 7;
      } else {
        throw std::runtime_error("unknown token in the feedback buffer");
      }
    }
    return polygons;
  }
}

// The triangle of a polygon (as a fan from its first vertex) that covers a point, with
// the point's weights, where its depth matches.
struct Hit {
  size_t polygon = 0;
  int corners[3] = {0, 0, 0};
  double weights[3] = {0, 0, 0};
  double depthError = 1e9;
};

Hit FindHit(const std::vector<Polygon>& polygons, double cx, double cy, double depth) {
  Hit best;
  for (size_t p = 0; p < polygons.size(); ++p) {
    const Polygon& polygon = polygons[p];
    if (polygon.body < 0) continue;
    for (size_t k = 1; k + 1 < polygon.vertices.size(); ++k) {
      const auto& a = polygon.vertices[0];
      const auto& b = polygon.vertices[k];
      const auto& c = polygon.vertices[k + 1];
      const double d = (b[1] - c[1]) * (a[0] - c[0]) + (c[0] - b[0]) * (a[1] - c[1]);
      if (std::abs(d) < 1e-12) continue;
      const double wa = ((b[1] - c[1]) * (cx - c[0]) + (c[0] - b[0]) * (cy - c[1])) / d;
      const double wb = ((c[1] - a[1]) * (cx - c[0]) + (a[0] - c[0]) * (cy - c[1])) / d;
      const double wc = 1 - wa - wb;
      if (std::min({wa, wb, wc}) < -1e-7) continue;
      const double z = wa * a[2] + wb * b[2] + wc * c[2];
      const double error = std::abs(z - depth);
      if (error < best.depthError) {
        best.polygon = p;
        best.corners[0] = 0, best.corners[1] = static_cast<int>(k), best.corners[2] = static_cast<int>(k + 1);
        best.weights[0] = wa, best.weights[1] = wb, best.weights[2] = wc;
        best.depthError = error;
      }
    }
  }
  return best;
}

std::string Number(double value) { return ShortestText(static_cast<float>(value)); }

struct TermPass {
  TLightingTerm term;
  std::string name;
};

std::vector<TermPass> TermsOf(const TBodyState& body) {
  std::vector<TermPass> passes;
  passes.push_back({{TLightingTerm::Emission, 0, 0}, "Emission"});
  passes.push_back({{TLightingTerm::GlobalAmbient, 0, 0}, "globale Umgebung"});
  for (int light = 0; light < 8; ++light) {
    if (!(body.lights & (1u << light))) continue;
    const std::string prefix = "Licht " + std::to_string(light) + ": ";
    passes.push_back({{TLightingTerm::Light, light, GL_AMBIENT}, prefix + "Umgebung"});
    passes.push_back({{TLightingTerm::Light, light, GL_DIFFUSE}, prefix + "diffus"});
    passes.push_back({{TLightingTerm::Light, light, GL_SPECULAR}, prefix + "spiegelnd"});
  }
  return passes;
}

std::array<int, 3> ReadPixel(int x, int row) {
  GLubyte rgba[4] = {0, 0, 0, 0};
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, row, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glPopClientAttrib();
  return {rgba[0], rgba[1], rgba[2]};
}

// What the recorded branch starts from, read from OpenGL.
void ReadTrackedState(TBodyState& state) {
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
  glGetIntegerv(GL_COLOR_MATERIAL_FACE, &value);
  state.colorMaterialFace = static_cast<unsigned>(value);
  glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &value);
  state.colorMaterialMode = static_cast<unsigned>(value);
  glGetFloatv(GL_CURRENT_COLOR, state.currentColour);
}
}  // namespace

void StartRecordedBranch() {
  // The state each body is drawn under matters only to an explanation.
  TBodyState& state = CallListing.Tracked;
  state = TBodyState{};
  if (CallListing.MarkBodies) ReadTrackedState(state);

  // One term alone: what the start-up or OpenGL's defaults put in the other terms goes
  // to zero here; what the example sets, the recording layer passes as zero.
  const TLightingTerm& term = CallListing.Term;
  if (term.kind == TLightingTerm::All) return;
  const GLfloat zero[4] = {0, 0, 0, 0};
  for (int light = 0; light < 8; ++light)
    for (GLenum component : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR})
      if (!(term.kind == TLightingTerm::Light && term.light == light && term.component == component))
        glLightfv(GL_LIGHT0 + light, component, zero);
  if (term.kind != TLightingTerm::GlobalAmbient) glLightModelfv(GL_LIGHT_MODEL_AMBIENT, zero);
  if (term.kind != TLightingTerm::Emission) glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, zero);
}

TExplanation ExplainPixel(const TGlyphSets& Glyphs, int width, int height, const TControlValues& controls, int x,
                          int y, const TViewerState& state, TGeometryCache* Geometry) {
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
      ViewerState = viewer;
      CallListing = listing;
    }
  } restore{before, listing};

  TExplanation e;
  e.x = x, e.y = y;
  const int row = height - 1 - y;  // OpenGL counts rows from the bottom
  const double cx = x + 0.5, cy = row + 0.5;

  auto drawPlain = [&](const TGlyphSets& glyphs, bool axes) {
    ViewerState = viewer;
    ViewerState.ShowAxes = axes;
    CallListing = TCallListing{};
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

  // The polygons and their bodies.
  auto pass = [&](const TLightingTerm& term) {
    return Feedback([&] {
      ViewerState = viewer;
      CallListing = TCallListing{};
      CallListing.Enabled = true;
      CallListing.MarkBodies = true;
      CallListing.Term = term;
      DrawFrame(Glyphs, width, height, controls, Geometry);
    });
  };
  const std::vector<Polygon> polygons = pass(TLightingTerm{});
  const std::vector<TBodyState> bodies = CallListing.Bodies;
  const std::vector<std::string> lines = CallListing.Lines;

  const Hit hit = FindHit(polygons, cx, cy, depth);
  if (hit.depthError > 2e-4 || static_cast<size_t>(polygons[hit.polygon].body) >= bodies.size()) {
    e.what = "background";
    e.call = "glClearColor(" + Number(kClearColor[0]) + ", " + Number(kClearColor[1]) + ", " + Number(kClearColor[2]) +
             ", " + Number(kClearColor[3]) + ")";
    for (const std::string& line : lines)
      if (line.rfind("glClearColor(", 0) == 0) e.call = line;  // the example's own clear
    return e;
  }

  const Polygon& polygon = polygons[hit.polygon];
  const TBodyState& body = bodies[static_cast<size_t>(polygon.body)];
  e.what = "body";
  e.call = body.call;
  e.lit = body.lighting;
  e.smooth = body.smooth;
  e.twoSide = body.twoSide;
  std::copy(body.currentColour, body.currentColour + 4, e.currentColour.begin());
  if (body.colorMaterial) e.colorMaterial = GLEnumName(body.colorMaterialFace) + ", " + GLEnumName(body.colorMaterialMode);
  // Wound counter-clockwise on the screen is the front, unless glFrontFace(GL_CW).
  const auto& a = polygon.vertices[0];
  const auto& b = polygon.vertices[1];
  const auto& c = polygon.vertices[2];
  const double area = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
  e.backFace = body.clockwiseFront ? area > 0 : area < 0;

  std::vector<std::pair<std::string, std::vector<Polygon>>> terms;
  if (e.lit)
    for (const TermPass& term : TermsOf(body)) {
      std::vector<Polygon> termPolygons = pass(term.term);
      if (termPolygons.size() != polygons.size()) throw std::runtime_error("the passes drew different polygons");
      terms.emplace_back(term.name, std::move(termPolygons));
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
  for (const auto& [corner, weight] : corners) {
    TExplainedVertex v;
    const auto& seen = polygon.vertices[static_cast<size_t>(corner)];
    v.window = {seen[0], seen[1], seen[2]};
    v.weight = weight;
    if (e.lit) {
      for (const auto& [name, termPolygons] : terms) {
        const auto& t = termPolygons[hit.polygon].vertices[static_cast<size_t>(corner)];
        v.terms.push_back({name, {t[3], t[4], t[5]}});
        for (int ch = 0; ch < 3; ++ch) v.sum[ch] += t[3 + ch];
      }
    } else {
      // Unlit: the vertex takes the current colour.
      v.terms.push_back({"aktuelle Farbe", {seen[3], seen[4], seen[5]}});
      for (int ch = 0; ch < 3; ++ch) v.sum[ch] = seen[3 + ch];
    }
    for (int ch = 0; ch < 3; ++ch) v.clamped[ch] = std::clamp(v.sum[ch], 0.0, 1.0);
    e.vertices.push_back(std::move(v));
  }
  for (int ch = 0; ch < 3; ++ch) {
    double colour = 0;
    for (const TExplainedVertex& v : e.vertices) colour += v.weight * v.clamped[ch];
    e.colour[ch] = std::clamp(colour, 0.0, 1.0);
    e.colour255[ch] = static_cast<int>(std::lround(e.colour[ch] * 255));
  }
  e.reconstructed = true;
  return e;
}

namespace {
std::string Json(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) {
      out += ' ';
      continue;
    }
    out += c;
  }
  return out + "\"";
}

template <size_t N, class T>
std::string Json(const std::array<T, N>& values) {
  std::string out = "[";
  for (size_t k = 0; k < N; ++k) {
    if (k > 0) out += ", ";
    if constexpr (std::is_integral_v<T>)
      out += std::to_string(values[k]);
    else
      out += Number(values[k]);
  }
  return out + "]";
}
}  // namespace

std::string ExplanationJson(const TExplanation& e) {
  std::string out = "{\n";
  out += "  \"x\": " + std::to_string(e.x) + ",\n  \"y\": " + std::to_string(e.y) + ",\n";
  out += "  \"pixel\": " + Json(e.pixel) + ",\n";
  out += "  \"what\": " + Json(e.what) + ",\n";
  out += "  \"call\": " + Json(e.call) + ",\n";
  if (e.what == "body") {
    out += "  \"lit\": " + std::string(e.lit ? "true" : "false") + ",\n";
    out += "  \"shading\": " + Json(std::string(e.smooth ? "smooth" : "flat")) + ",\n";
    out += "  \"face\": " + Json(std::string(e.backFace ? "back" : "front")) + ",\n";
    if (!e.colorMaterial.empty()) out += "  \"colorMaterial\": " + Json(e.colorMaterial) + ",\n";
    out += "  \"reconstructed\": " + Json(e.colour255) + ",\n";
    out += "  \"vertices\": [\n";
    for (size_t k = 0; k < e.vertices.size(); ++k) {
      const TExplainedVertex& v = e.vertices[k];
      out += "    {\"window\": " + Json(v.window) + ", \"terms\": {";
      for (size_t t = 0; t < v.terms.size(); ++t)
        out += (t > 0 ? ", " : "") + Json(v.terms[t].name) + ": " + Json(v.terms[t].rgb);
      out += "}, \"sum\": " + Json(v.sum) + ", \"clamped\": " + Json(v.clamped) + ", \"weight\": " + Number(v.weight) + "}";
      out += k + 1 < e.vertices.size() ? ",\n" : "\n";
    }
    out += "  ]\n";
  } else {
    out += "  \"reconstructed\": " + Json(e.pixel) + "\n";
  }
  return out + "}\n";
}
