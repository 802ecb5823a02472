#include "core/explain.h"

#include <GL/gl.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>

#include "core/call_listing.h"
#include "core/explain_words.h"
#include "core/gl_text.h"

namespace {
// One polygon of a feedback pass: the body whose mark came before it, and per vertex
// x, y, z (window, rows from the bottom) and r, g, b, a.
struct Polygon {
  int body = -1;
  std::vector<std::array<float, 7>> vertices;
};

// Runs `draw` in feedback mode and hands each polygon (its body, its vertices: 7 floats
// each, and their count) to `polygon`.
template <class PolygonSeen>
void Feedback(const std::function<void()>& draw, PolygonSeen polygon) {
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
    int body = -1;
    for (GLint i = 0; i < count;) {
      const GLint token = static_cast<GLint>(buffer[i++]);
      if (token == GL_PASS_THROUGH_TOKEN) {
        body = static_cast<int>(buffer[i++]);
      } else if (token == GL_POLYGON_TOKEN) {
        const GLint n = static_cast<GLint>(buffer[i++]);
        if (n < 0 || i + 7 * n > count) throw std::runtime_error("a polygon runs past the feedback buffer");
        polygon(body, &buffer[static_cast<size_t>(i)], n);
        i += 7 * n;
      } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
        i += 14;
      } else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN ||
                 token == GL_COPY_PIXEL_TOKEN) {
        i += 7;
      } else {
        throw std::runtime_error("unknown token in the feedback buffer");
      }
    }
    return;
  }
}

// The triangle of a polygon (as a fan from its first vertex) that covers a point, with
// the point's weights, where its depth matches.
struct Hit {
  Polygon polygon;
  int corners[3] = {0, 0, 0};
  double weights[3] = {0, 0, 0};
  double depthError = 1e9;
};

void TryHit(Hit& best, int body, const GLfloat* vertices, int n, double cx, double cy, double depth) {
  if (body < 0) return;
  auto at = [&](int k) { return vertices + 7 * k; };
  bool better = false;
  for (int k = 1; k + 1 < n; ++k) {
    const GLfloat* a = at(0);
    const GLfloat* b = at(k);
    const GLfloat* c = at(k + 1);
    const double d = (b[1] - c[1]) * (a[0] - c[0]) + (c[0] - b[0]) * (a[1] - c[1]);
    if (std::abs(d) < 1e-12) continue;
    const double wa = ((b[1] - c[1]) * (cx - c[0]) + (c[0] - b[0]) * (cy - c[1])) / d;
    const double wb = ((c[1] - a[1]) * (cx - c[0]) + (a[0] - c[0]) * (cy - c[1])) / d;
    const double wc = 1 - wa - wb;
    if (std::min({wa, wb, wc}) < -1e-7) continue;
    const double z = wa * a[2] + wb * b[2] + wc * c[2];
    const double error = std::abs(z - depth);
    if (error < best.depthError) {
      best.corners[0] = 0, best.corners[1] = k, best.corners[2] = k + 1;
      best.weights[0] = wa, best.weights[1] = wb, best.weights[2] = wc;
      best.depthError = error;
      better = true;
    }
  }
  if (!better) return;
  best.polygon.body = body;
  best.polygon.vertices.resize(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) std::copy(at(k), at(k) + 7, best.polygon.vertices[static_cast<size_t>(k)].begin());
}

// The polygon of a narrowed pass that is the one found in the whole frame: the same
// body, the same number of corners, in the same places once the narrowing is undone.
class Match {
 public:
  Match(const Polygon& wanted, const TPickRegion& pick, const GLint viewport[4])
      : wanted_(wanted), pick_(pick), viewport_{static_cast<double>(viewport[0]), static_cast<double>(viewport[1]), static_cast<double>(viewport[2]),
                  static_cast<double>(viewport[3])} {}

  void operator()(int body, const GLfloat* vertices, int n) {
    if (body != wanted_.body || static_cast<size_t>(n) != wanted_.vertices.size()) return;
    double error = 0;
    std::vector<std::array<float, 7>> seen(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
      auto& v = seen[static_cast<size_t>(k)];
      std::copy(vertices + 7 * k, vertices + 7 * k + 7, v.begin());
      // gluPickMatrix scales the region around its centre up to the viewport.
      v[0] = static_cast<float>(pick_.x + pick_.width * ((v[0] - viewport_[0]) / viewport_[2] - 0.5));
      v[1] = static_cast<float>(pick_.y + pick_.height * ((v[1] - viewport_[1]) / viewport_[3] - 0.5));
      const auto& w = wanted_.vertices[static_cast<size_t>(k)];
      error = std::max({error, std::abs(v[0] - w[0]) / 1e-2, std::abs(v[1] - w[1]) / 1e-2, std::abs(v[2] - w[2]) / 1e-5});
    }
    if (error < best) best = error, found.vertices = std::move(seen), found.body = body;
  }

  double best = 1;  // within a hundredth of a pixel and 1e-5 of depth
  Polygon found;

 private:
  const Polygon& wanted_;
  TPickRegion pick_;
  double viewport_[4];
};

// The region around a polygon (and a margin of two pixels) inside the viewport: a pass
// narrowed to it hands the polygon back whole, as the whole frame's pass did.
TPickRegion RegionAround(const Polygon& polygon, int width, int height) {
  double left = width, right = 0, bottom = height, top = 0;
  for (const auto& v : polygon.vertices) {
    left = std::min<double>(left, v[0]), right = std::max<double>(right, v[0]);
    bottom = std::min<double>(bottom, v[1]), top = std::max<double>(top, v[1]);
  }
  left = std::max(0.0, left - 2), right = std::min<double>(width, right + 2);
  bottom = std::max(0.0, bottom - 2), top = std::min<double>(height, top + 2);
  TPickRegion region;
  region.width = std::max(right - left, 1.0), region.height = std::max(top - bottom, 1.0);
  region.x = left + region.width / 2, region.y = bottom + region.height / 2;
  return region;
}

std::string Number(double value) { return ShortestText(static_cast<float>(value)); }

// "37,2": one decimal, the comma of the explanation's German.
std::string Decimal(double value, int decimals = 1) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string out = text;
  for (char& c : out)
    if (c == '.') c = ',';
  return out == "-0" || out == "-0,0" ? out.substr(1) : out;
}

std::string OutsideTheSpot(double angle, double cutoff) {
  return "au\u00dferhalb des Spotkegels (" + Decimal(angle) + "\u00b0 > " +
         Decimal(cutoff, cutoff == std::round(cutoff) ? 0 : 1) + "\u00b0)";
}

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
  for (int light = 0; light < 8; ++light)
    for (GLenum component : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR})
      if (!(term.kind == TLightingTerm::Light && term.light == light && term.component == component))
        glLightfv(GL_LIGHT0 + light, component, zero);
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

namespace {
using Vec3 = std::array<double, 3>;
double Dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 Normalised(const Vec3& v) {
  const double length = std::sqrt(Dot(v, v));
  return length > 0 ? Vec3{v[0] / length, v[1] / length, v[2] / length} : v;
}
double Degrees(double cosine) { return std::acos(std::clamp(cosine, -1.0, 1.0)) * 180 / M_PI; }

// The inverse of a 4x4 matrix by Gauss-Jordan elimination; false where it has none.
bool Inverted(const double m[16], double out[16]) {
  double a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 8; ++c) a[r][c] = c < 4 ? m[r * 4 + c] : (c - 4 == r ? 1 : 0);
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::abs(a[r][c]) > std::abs(a[pivot][c])) pivot = r;
    if (std::abs(a[pivot][c]) < 1e-300) return false;
    std::swap(a[c], a[pivot]);
    const double scale = a[c][c];
    for (double& x : a[c]) x /= scale;
    for (int r = 0; r < 4; ++r)
      if (r != c) {
        const double f = a[r][c];
        for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
      }
  }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out[r * 4 + c] = a[r][4 + c];
  return true;
}

// A window position (rows from the bottom) back in eye coordinates, through the
// projection, viewport and depth range the body was drawn with.
Vec3 EyeOf(const TLightingParameters& p, const std::array<float, 7>& window) {
  // Read as row-major, OpenGL's column-major matrix is its transpose; inverting that
  // gives the transposed inverse, which read as column-major again is the inverse.
  double inverse[16];
  if (!Inverted(p.projection, inverse)) return {0, 0, 0};
  const double ndc[4] = {2 * (window[0] - p.viewport[0]) / p.viewport[2] - 1,
                         2 * (window[1] - p.viewport[1]) / p.viewport[3] - 1,
                         2 * (window[2] - p.depthRange[0]) / (p.depthRange[1] - p.depthRange[0]) - 1, 1};
  double eye[4] = {0, 0, 0, 0};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) eye[r] += inverse[c * 4 + r] * ndc[c];
  return {eye[0] / eye[3], eye[1] / eye[3], eye[2] / eye[3]};
}

std::array<double, 3> Times(const float* a, const float* b) { return {a[0] * b[0], a[1] * b[1], a[2] * b[2]}; }
std::array<double, 3> Of(const float* a) { return {a[0], a[1], a[2]}; }

// A light's factors at a vertex, as OpenGL's fixed-function lighting works them out.
TExplainedLight FactorsOf(const TLightParameters& l, int light, const Vec3& eye, const Vec3& normal,
                          const TLightingParameters& p, double shininess) {
  TExplainedLight f;
  f.light = light;
  f.shininess = shininess;
  Vec3 toLight;
  f.positional = l.position[3] != 0;
  if (f.positional) {
    const Vec3 position{l.position[0] / l.position[3], l.position[1] / l.position[3], l.position[2] / l.position[3]};
    toLight = {position[0] - eye[0], position[1] - eye[1], position[2] - eye[2]};
    f.distance = std::sqrt(Dot(toLight, toLight));
    f.attenuation = 1 / (l.attenuation[0] + l.attenuation[1] * f.distance + l.attenuation[2] * f.distance * f.distance);
    toLight = Normalised(toLight);
    // A spot shines within its cut-off around its axis (OpenGL leaves directional lights
    // without one).
    f.spot = l.spotCutoff != 180;
    f.spotCutoff = l.spotCutoff, f.spotExponent = l.spotExponent;
    if (f.spot) {
      const double along = -Dot(toLight, Normalised(Of(l.spotDirection)));
      f.spotAngle = Degrees(along);
      f.spotFactor = along < std::cos(l.spotCutoff * M_PI / 180) ? 0 : std::pow(std::max(along, 0.0), l.spotExponent);
    }
  } else {
    toLight = Normalised(Of(l.position));
  }
  f.nDotL = Dot(normal, toLight);
  f.angle = Degrees(f.nDotL / std::max(std::sqrt(Dot(normal, normal)), 1e-30));
  const Vec3 toEye = p.localViewer ? Normalised({-eye[0], -eye[1], -eye[2]}) : Vec3{0, 0, 1};
  const Vec3 half = Normalised({toLight[0] + toEye[0], toLight[1] + toEye[1], toLight[2] + toEye[2]});
  f.nDotH = Dot(normal, half);
  f.specularFactor = f.nDotL > 0 ? std::pow(std::max(f.nDotH, 0.0), shininess) : 0;
  return f;
}

// The terms of a lit vertex as the equation builds them, beside OpenGL's own.
void WorkOutFactors(TExplainedVertex& v, const TBodyState& body, bool back, unsigned namedLights) {
  const TLightingParameters& p = body.parameters;
  const TMaterialParameters& m = p.material[back ? 1 : 0];
  for (TExplainedTerm& t : v.terms) {
    if (t.name == "Emission") t.component = GL_EMISSION, t.colour = Of(m.emission);
    if (t.name == "globale Umgebung") t.component = GL_LIGHT_MODEL_AMBIENT, t.colour = Times(p.modelAmbient, m.ambient);
  }
  std::vector<TExplainedTerm> terms;
  for (TExplainedTerm& t : v.terms)
    if (t.light < 0) terms.push_back(t);
  for (int light = 0; light < 8; ++light) {
    const bool on = body.lights & (1u << light);
    if (!on && !(namedLights & (1u << light))) continue;
    const TLightParameters& l = p.lights[light];
    TExplainedLight f = FactorsOf(l, light, v.eye, v.normal, p, m.shininess);
    f.on = on;
    const std::string name = "Licht " + std::to_string(light);
    if (!on) {
      TExplainedTerm off;
      off.name = name, off.light = light, off.factor = 0, off.reason = name + " aus";
      terms.push_back(off);
      v.lights.push_back(f);
      continue;
    }
    const std::string outside = OutsideTheSpot(f.spotAngle, f.spotCutoff);
    for (TExplainedTerm t : v.terms) {
      if (t.light != light) continue;
      const double share = f.attenuation * f.spotFactor;
      if (t.component == GL_AMBIENT) {
        t.colour = Times(l.ambient, m.ambient), t.factor = share;
      } else if (t.component == GL_DIFFUSE) {
        t.colour = Times(l.diffuse, m.diffuse), t.factor = share * std::max(f.nDotL, 0.0);
        if (f.spotFactor != 0 && f.nDotL < 0) t.reason = "Licht von hinten (n\u00b7L < 0)";
      } else {
        t.colour = Times(l.specular, m.specular), t.factor = share * f.specularFactor;
        if (f.spotFactor != 0 && f.nDotL <= 0) t.reason = "keine Glanzlicht-Richtung (n\u00b7L \u2264 0)";
      }
      if (f.spot && f.spotFactor == 0) t.reason = outside;
      terms.push_back(t);
    }
    v.lights.push_back(f);
  }
  v.terms = std::move(terms);
}

// The corners weighted: terms, factors and colours at the pixel centre.
TExplainedVertex Weighted(const std::vector<TExplainedVertex>& corners) {
  TExplainedVertex at;
  const TExplainedVertex* heaviest = &corners.front();
  for (const TExplainedVertex& v : corners)
    if (v.weight > heaviest->weight) heaviest = &v;
  at = *heaviest;
  at.weight = 1;
  auto mix = [&](auto member) {
    double value = 0;
    for (const TExplainedVertex& v : corners) value += v.weight * member(v);
    return value;
  };
  for (int ch = 0; ch < 3; ++ch) {
    at.window[ch] = mix([&](const TExplainedVertex& v) { return v.window[ch]; });
    at.eye[ch] = mix([&](const TExplainedVertex& v) { return v.eye[ch]; });
    at.normal[ch] = mix([&](const TExplainedVertex& v) { return v.normal[ch]; });
  }
  for (size_t t = 0; t < at.terms.size(); ++t) {
    for (int ch = 0; ch < 3; ++ch) {
      at.terms[t].rgb[ch] = mix([&](const TExplainedVertex& v) { return v.terms[t].rgb[ch]; });
      at.terms[t].colour[ch] = mix([&](const TExplainedVertex& v) { return v.terms[t].colour[ch]; });
    }
    at.terms[t].factor = mix([&](const TExplainedVertex& v) { return v.terms[t].factor; });
    // A reason holds at the pixel where it holds at every corner that counts.
    for (const TExplainedVertex& v : corners)
      if (v.weight > 0 && v.terms[t].reason.empty()) at.terms[t].reason.clear();
  }
  for (size_t k = 0; k < at.lights.size(); ++k) {
    TExplainedLight& f = at.lights[k];
    f.distance = mix([&](const TExplainedVertex& v) { return v.lights[k].distance; });
    f.attenuation = mix([&](const TExplainedVertex& v) { return v.lights[k].attenuation; });
    f.spotAngle = mix([&](const TExplainedVertex& v) { return v.lights[k].spotAngle; });
    f.spotFactor = mix([&](const TExplainedVertex& v) { return v.lights[k].spotFactor; });
    f.nDotL = mix([&](const TExplainedVertex& v) { return v.lights[k].nDotL; });
    f.angle = mix([&](const TExplainedVertex& v) { return v.lights[k].angle; });
    f.nDotH = mix([&](const TExplainedVertex& v) { return v.lights[k].nDotH; });
    f.specularFactor = mix([&](const TExplainedVertex& v) { return v.lights[k].specularFactor; });
  }
  // Outside the spot at every corner: the angle said is the pixel's.
  for (TExplainedTerm& t : at.terms)
    for (const TExplainedLight& f : at.lights)
      if (f.light == t.light && f.spot && !t.reason.empty() && t.reason.rfind("au\u00dfer", 0) == 0)
        t.reason = OutsideTheSpot(f.spotAngle, f.spotCutoff);
  for (int ch = 0; ch < 3; ++ch) {
    at.sum[ch] = mix([&](const TExplainedVertex& v) { return v.sum[ch]; });
    at.clamped[ch] = std::clamp(at.sum[ch], 0.0, 1.0);
  }
  at.onEdge = false;
  return at;
}
}  // namespace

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
  auto pass = [&](const TLightingTerm& term, const TPickRegion* pick, auto polygon) {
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
  Hit hit;
  pass(TLightingTerm{}, nullptr,
       [&](int body, const GLfloat* vertices, int n) { TryHit(hit, body, vertices, n, cx, cy, depth); });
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
    e.call = "glClearColor(" + Number(kClearColor[0]) + ", " + Number(kClearColor[1]) + ", " + Number(kClearColor[2]) +
             ", " + Number(kClearColor[3]) + ")";
    for (const std::string& line : lines)
      if (line.rfind("glClearColor(", 0) == 0) e.call = line;  // the example's own clear
    return e;
  }

  const Polygon& polygon = hit.polygon;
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

  // The same polygon in passes narrowed to it, one a term, and two for the normal.
  const TPickRegion region = RegionAround(polygon, width, height);
  auto narrowed = [&](const TLightingTerm& term) {
    Match match(polygon, region, Viewport);
    pass(term, &region, std::ref(match));
    if (match.found.body < 0) throw std::runtime_error("the passes drew different polygons");
    return match.found;
  };
  std::vector<std::pair<TermPass, Polygon>> terms;
  Polygon normalsPlus, normalsMinus;
  if (e.lit) {
    for (const TermPass& term : TermsOf(body)) terms.emplace_back(term, narrowed(term.term));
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
      for (const auto& [term, termPolygon] : terms) {
        const auto& t = termPolygon.vertices[k];
        TExplainedTerm explained;
        explained.name = term.name;
        explained.rgb = {t[3], t[4], t[5]};
        if (term.term.kind == TLightingTerm::Light) explained.light = term.term.light, explained.component = term.term.component;
        v.terms.push_back(explained);
        for (int ch = 0; ch < 3; ++ch) v.sum[ch] += t[3 + ch];
      }
      WorkOutFactors(v, body, e.backFace && e.twoSide, namedLights);
    } else {
      // Unlit: the vertex takes the current colour.
      TExplainedTerm current;
      current.name = "aktuelle Farbe";
      current.rgb = {seen[3], seen[4], seen[5]};
      current.colour = current.rgb;
      v.terms.push_back(current);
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
  e.atPixel = Weighted(e.vertices);
  e.reconstructed = true;
  return e;
}

namespace {
// Rounded to six decimals, in the shortest form that reads back as that: 0.84, 1, 0.123457.
std::string Rounded(double value) {
  double rounded = std::round(value * 1e6) / 1e6;
  if (rounded == 0) rounded = 0;  // no "-0"
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, rounded);
  return std::string(text, ec == std::errc() ? end : text);
}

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

std::string Json(double value) { return Rounded(value); }

template <size_t N, class T>
std::string Json(const std::array<T, N>& values) {
  std::string out = "[";
  for (size_t k = 0; k < N; ++k) {
    if (k > 0) out += ", ";
    if constexpr (std::is_integral_v<T>)
      out += std::to_string(values[k]);
    else
      out += Rounded(values[k]);
  }
  return out + "]";
}

const char* ShareName(unsigned component) {
  switch (component) {
    case GL_AMBIENT: return "ambient";
    case GL_DIFFUSE: return "diffuse";
    case GL_SPECULAR: return "specular";
    default: return "";
  }
}

// A term as the equation builds it: its label, colour (light x material), factor and reason.
std::string TermJson(const TExplainedTerm& t) {
  std::string out = "{\"label\": " + Json(t.name) + ", \"rgb\": " + Json(t.rgb) + ", \"colour\": " + Json(t.colour) +
                    ", \"factor\": " + Json(t.factor);
  if (!t.reason.empty()) out += ", \"reason\": " + Json(t.reason);
  return out + "}";
}

std::string FactorsJson(const TExplainedLight& f);

// Each light's factors, with its shares beneath them.
std::string LightsJson(const TExplainedVertex& v, const std::string& indent) {
  std::string out = "[";
  for (size_t k = 0; k < v.lights.size(); ++k) {
    const TExplainedLight& f = v.lights[k];
    out += k > 0 ? ",\n" + indent + " " : "";
    out += "{\"light\": " + std::to_string(f.light) + ", \"on\": " + (f.on ? "true" : "false");
    if (f.on) out += FactorsJson(f);
    out += ", \"terms\": {";
    bool first = true;
    for (const TExplainedTerm& t : v.terms) {
      if (t.light != f.light) continue;
      out += (first ? "" : ", ") + (t.component == 0 ? std::string("\"off\"") : Json(std::string(ShareName(t.component)))) +
             ": " + TermJson(t);
      first = false;
    }
    out += "}}";
  }
  return out + "]";
}

std::string FactorsJson(const TExplainedLight& f) {
  std::string out = ", \"positional\": " + std::string(f.positional ? "true" : "false");
  if (f.positional) out += ", \"distance\": " + Json(f.distance);
  out += ", \"attenuation\": " + Json(f.attenuation);
  if (f.spot)
    out += ", \"spot\": {\"angle\": " + Json(f.spotAngle) + ", \"cutoff\": " + Json(f.spotCutoff) +
           ", \"exponent\": " + Json(f.spotExponent) + ", \"factor\": " + Json(f.spotFactor) + "}";
  out += ", \"nDotL\": " + Json(f.nDotL) + ", \"angle\": " + Json(f.angle) + ", \"nDotH\": " + Json(f.nDotH) +
         ", \"shininess\": " + Json(f.shininess) + ", \"specularFactor\": " + Json(f.specularFactor);
  return out;
}

std::string VertexJson(const TExplainedVertex& v, const std::string& indent, bool corner) {
  std::string out = "{\"window\": " + Json(v.window);
  if (corner && v.onEdge) out += ", \"onEdge\": true";
  if (!v.lights.empty() || corner) out += ", \"eye\": " + Json(v.eye) + ", \"normal\": " + Json(v.normal);
  // Keyed by an ASCII name a program can rely on; the German label is for people.
  out += ",\n" + indent + " \"terms\": {";
  for (size_t t = 0; t < v.terms.size(); ++t)
    out += (t > 0 ? ", " : "") + Json(TermKey(v.terms[t])) + ": {\"label\": " + Json(v.terms[t].name) +
           ", \"rgb\": " + Json(v.terms[t].rgb) + "}";
  out += "},\n" + indent + " \"emission\": ";
  std::string emission = "null", global = "null";
  for (const TExplainedTerm& t : v.terms) {
    if (t.component == GL_EMISSION) emission = TermJson(t);
    if (t.component == GL_LIGHT_MODEL_AMBIENT) global = TermJson(t);
  }
  out += emission + ", \"globalAmbient\": " + global + ",\n" + indent + " \"lights\": " + LightsJson(v, indent + " ");
  out += ",\n" + indent + " \"sum\": " + Json(v.sum) + ", \"clamped\": " + Json(v.clamped) + ", \"weight\": " +
         Json(v.weight) + "}";
  return out;
}
}  // namespace

std::string ExplanationJson(const TExplanation& e) {
  std::string out = "{\n";
  out += "  \"x\": " + std::to_string(e.x) + ",\n  \"y\": " + std::to_string(e.y) + ",\n";
  out += "  \"pixel\": " + Json(e.pixel) + ",\n";
  out += "  \"what\": " + Json(e.what) + ",\n";
  out += "  \"why\": " + Json(WhySentence(e)) + ",\n";
  out += "  \"call\": " + Json(e.call) + ",\n";
  if (e.what == "body") {
    out += "  \"lit\": " + std::string(e.lit ? "true" : "false") + ",\n";
    out += "  \"shading\": " + Json(std::string(e.smooth ? "smooth" : "flat")) + ",\n";
    out += "  \"face\": " + Json(std::string(e.backFace ? "back" : "front")) + ",\n";
    if (!e.colorMaterial.empty()) out += "  \"colorMaterial\": " + Json(e.colorMaterial) + ",\n";
    out += "  \"reconstructed\": " + Json(e.colour255) + ",\n";
    out += "  \"atPixel\": " + VertexJson(e.atPixel, "  ", false) + ",\n";
    out += "  \"vertices\": [\n";
    for (size_t k = 0; k < e.vertices.size(); ++k)
      out += "    " + VertexJson(e.vertices[k], "    ", true) + (k + 1 < e.vertices.size() ? ",\n" : "\n");
    out += "  ]\n";
  } else {
    out += "  \"reconstructed\": " + Json(e.pixel) + "\n";
  }
  return out + "}\n";
}
