// The lighting equation without OpenGL: each light's factors, each term's colour and
// factor, the reasons for a zero, and the pixel between its corners, from bodies set up
// by hand. The expected numbers are worked out here from OpenGL's equation, not read
// from the program. Linked without OpenGL and Qt: no context, no display.
#include <gtest/gtest.h>

#include <GL/gl.h>  // enum values only: faces and colour-material modes

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/lighting_equation.h"

namespace {
using Vec = std::array<double, 3>;
double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec Unit(const Vec& v) {
  const double l = std::sqrt(Dot(v, v));
  return {v[0] / l, v[1] / l, v[2] / l};
}
Vec Plus(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

void Set(float* to, std::initializer_list<float> values) { std::copy(values.begin(), values.end(), to); }

// A lit body under OpenGL's initial state: light 0 on, white, from +z at infinity; the
// other lights black; the default material; the global ambient 0.2.
TBodyState Initial() {
  TBodyState body;
  body.lights = 1;
  TLightingParameters& p = body.parameters;
  for (int light = 0; light < 8; ++light) {
    TLightParameters& l = p.lights[light];
    const float c = light == 0 ? 1.0f : 0.0f;
    Set(l.ambient, {0, 0, 0, 1});
    Set(l.diffuse, {c, c, c, 1});
    Set(l.specular, {c, c, c, 1});
    Set(l.position, {0, 0, 1, 0});
    Set(l.spotDirection, {0, 0, -1});
    l.spotExponent = 0, l.spotCutoff = 180;
    Set(l.attenuation, {1, 0, 0});
  }
  for (TMaterialParameters& m : p.material) {
    Set(m.ambient, {0.2f, 0.2f, 0.2f, 1});
    Set(m.diffuse, {0.8f, 0.8f, 0.8f, 1});
    Set(m.specular, {0, 0, 0, 1});
    Set(m.emission, {0, 0, 0, 1});
    m.shininess = 0;
  }
  Set(p.modelAmbient, {0.2f, 0.2f, 0.2f, 1});
  return body;
}
// n.H: the normal against the half vector between the directions to the light and to the eye.
double NDotH(const Vec& normal, const Vec& toLight, const Vec& toEye) {
  return Dot(normal, Unit(Plus(Unit(toLight), Unit(toEye))));
}
}  // namespace

// Each light's factors at a vertex: attenuation with the real distance, the spot with its
// direction normalised, n.L, and n.H with the half vector of a local or an infinite viewer.
TEST(LightingEquation, LightFactorsFollowOpenGLsEquation) {
  const Vec infinite{0, 0, 1};
  // A positional light at (3, 0, -6) seen from a vertex at (0, 0, -10) is 5 away, along
  // (0.6, 0, 0.8), the normal.
  const double kc = 2, kl = 0.5, kq = 0.25, d = 5;
  const double attenuated = 1 / (kc + kl * d + kq * d * d);
  const Vec n1{0.6, 0, 0.8};
  const double h1 = NDotH(n1, {3, 0, 4}, infinite);
  // A spot at (0, 0, -5) aiming along -z with a direction twice unit length, cut-off 30
  // degrees, exponent 10: a vertex at (1, 0, -10) is 11.3 degrees off its axis, one at
  // (4, 0, -10) 38.7 degrees.
  const double cosInside = 5 / std::sqrt(26.0), cosOutside = 5 / std::sqrt(41.0);
  const double degrees = 180 / M_PI;
  // A light along (1, 0, 1) at infinity on a surface facing +z, seen from (3, 0, -4):
  // the eye is at the origin for a local viewer, along +z for one at infinity.
  const double hInfinite = NDotH({0, 0, 1}, {1, 0, 1}, infinite);
  const double hLocal = NDotH({0, 0, 1}, {1, 0, 1}, {-3, 0, 4});
  // A light along (0, 1, -1) behind a surface whose normal is (0, 0.6, 0.8).
  const double nBehind = (0.6 - 0.8) / std::sqrt(2.0);

  const struct {
    const char* what;
    std::function<void(TLightParameters&, TLightingParameters&)> setUp;
    Vec eye, normal;
    bool positional, spot;
    double distance, attenuation, spotAngle, spotFactor, nDotL, nDotH, specularFactor;
  } cases[] = {
      {"positional, constant, linear and quadratic attenuation",
       [](TLightParameters& l, TLightingParameters&) {
         Set(l.position, {3, 0, -6, 1}), Set(l.attenuation, {2, 0.5, 0.25});
       },
       {0, 0, -10},
       n1,
       true,
       false,
       d,
       attenuated,
       0,
       1,
       1,
       h1,
       1},
      {"positional, homogeneous position (w = 2)",
       [](TLightParameters& l, TLightingParameters&) {
         Set(l.position, {6, 0, -12, 2}), Set(l.attenuation, {2, 0.5, 0.25});
       },
       {0, 0, -10},
       n1,
       true,
       false,
       d,
       attenuated,
       0,
       1,
       1,
       h1,
       1},
      {"directional: no attenuation",
       [](TLightParameters& l, TLightingParameters&) {
         Set(l.position, {0, 0, 2, 0}), Set(l.attenuation, {2, 0.5, 0.25});
       },
       {0, 0, -10},
       {0, 0, 1},
       false,
       false,
       0,
       1,
       0,
       1,
       1,
       1,
       1},
      {"spot, exponent 10, inside the cone",
       [](TLightParameters& l, TLightingParameters&) {
         Set(l.position, {0, 0, -5, 1}), Set(l.spotDirection, {0, 0, -2});
         l.spotCutoff = 30, l.spotExponent = 10;
       },
       {1, 0, -10},
       {0, 0, 1},
       true,
       true,
       std::sqrt(26.0),
       1,
       std::acos(cosInside) * degrees,
       std::pow(cosInside, 10),
       cosInside,
       NDotH({0, 0, 1}, {-1, 0, 5}, infinite),
       1},
      {"spot, exponent 10, outside the cone",
       [](TLightParameters& l, TLightingParameters&) {
         Set(l.position, {0, 0, -5, 1}), Set(l.spotDirection, {0, 0, -2});
         l.spotCutoff = 30, l.spotExponent = 10;
       },
       {4, 0, -10},
       {0, 0, 1},
       true,
       true,
       std::sqrt(41.0),
       1,
       std::acos(cosOutside) * degrees,
       0,
       cosOutside,
       NDotH({0, 0, 1}, {-4, 0, 5}, infinite),
       1},
      {"spot, cut-off 180: no spot",
       [](TLightParameters& l, TLightingParameters&) {
         Set(l.position, {0, 0, -5, 1}), Set(l.spotDirection, {0, 0, -2});
         l.spotCutoff = 180, l.spotExponent = 10;
       },
       {4, 0, -10},
       {0, 0, 1},
       true,
       false,
       std::sqrt(41.0),
       1,
       0,
       1,
       cosOutside,
       NDotH({0, 0, 1}, {-4, 0, 5}, infinite),
       1},
      {"infinite viewer: the half vector takes (0, 0, 1)",
       [](TLightParameters& l, TLightingParameters& p) {
         Set(l.position, {1, 0, 1, 0}), p.material[0].shininess = 20;
       },
       {3, 0, -4},
       {0, 0, 1},
       false,
       false,
       0,
       1,
       0,
       1,
       std::sqrt(0.5),
       hInfinite,
       std::pow(hInfinite, 20)},
      {"local viewer: the half vector takes the direction to the eye",
       [](TLightParameters& l, TLightingParameters& p) {
         Set(l.position, {1, 0, 1, 0}), p.material[0].shininess = 20;
         p.localViewer = true;
       },
       {3, 0, -4},
       {0, 0, 1},
       false,
       false,
       0,
       1,
       0,
       1,
       std::sqrt(0.5),
       hLocal,
       std::pow(hLocal, 20)},
      {"light from behind: no highlight, though n.H > 0",
       [](TLightParameters& l, TLightingParameters& p) {
         Set(l.position, {0, 1, -1, 0}), p.material[0].shininess = 5;
       },
       {0, 0, -10},
       {0, 0.6, 0.8},
       false,
       false,
       0,
       1,
       0,
       1,
       nBehind,
       NDotH({0, 0.6, 0.8}, {0, 1, -1}, infinite),
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TBodyState body = Initial();
    c.setUp(body.parameters.lights[0], body.parameters);
    const TExplainedLight f = LightFactors(body, 0, c.eye, c.normal, false);
    EXPECT_TRUE(f.on);
    EXPECT_EQ(f.positional, c.positional);
    EXPECT_EQ(f.spot, c.spot);
    EXPECT_NEAR(f.distance, c.distance, 1e-9);
    EXPECT_NEAR(f.attenuation, c.attenuation, 1e-9);
    EXPECT_NEAR(f.spotAngle, c.spotAngle, 1e-9);
    EXPECT_NEAR(f.spotFactor, c.spotFactor, 1e-9);
    EXPECT_NEAR(f.nDotL, c.nDotL, 1e-9);
    EXPECT_NEAR(f.nDotH, c.nDotH, 1e-9);
    EXPECT_NEAR(f.specularFactor, c.specularFactor, 1e-9);
  }
  EXPECT_GT(std::abs(hInfinite - hLocal), 0.05) << "the two viewers differ here";
  EXPECT_GT(std::pow(cosInside, 10), 0.5) << "inside the cone the spot gives much";
}

namespace {
const TExplainedTerm* Find(const TExplainedVertex& v, TTermKind kind, int light = -1) {
  for (const TExplainedTerm& t : v.terms)
    if (t.kind == kind && t.light == light) return &t;
  return nullptr;
}
}  // namespace

// The colours each term takes: the face's material (a back face lit two-sided takes the
// back material's ambient, diffuse, specular and emission), the current colour where
// glColorMaterial tracks it for that face, times the light's colours; the factors that
// multiply them.
TEST(LightingEquation, TermsTakeTheirFacesMaterialAndTheTrackedColour) {
  // Light 1 only, at infinity along +z with ambient (0.1, 0.2, 0.3), diffuse (0.5, 0.5,
  // 0.5), specular (1, 0.5, 0.25), a global ambient of (0.4, 0.2, 0.1). Front and back
  // differ in every colour; the current colour is (0.9, 0.7, 0.3).
  TBodyState base = Initial();
  base.lights = 1u << 1;
  TLightingParameters& p = base.parameters;
  Set(p.lights[1].ambient, {0.1f, 0.2f, 0.3f, 1}), Set(p.lights[1].diffuse, {0.5f, 0.5f, 0.5f, 1});
  Set(p.lights[1].specular, {1, 0.5f, 0.25f, 1}), Set(p.modelAmbient, {0.4f, 0.2f, 0.1f, 1});
  TMaterialParameters& front = p.material[0];
  TMaterialParameters& back = p.material[1];
  Set(front.ambient, {1, 0, 0, 1}), Set(front.diffuse, {0, 1, 0, 1}), Set(front.specular, {0, 0, 1, 1});
  Set(front.emission, {0.25f, 0, 0, 1}), front.shininess = 2;
  Set(back.ambient, {0, 0.5f, 0.5f, 1}), Set(back.diffuse, {0.5f, 0.5f, 0, 1}), Set(back.specular, {0.5f, 0, 0.5f, 1});
  Set(back.emission, {0, 0, 0.75f, 1}), back.shininess = 4;
  Set(base.currentColour, {0.9f, 0.7f, 0.3f, 1});
  using C = std::array<double, 3>;
  const C la{0.1f, 0.2f, 0.3f}, ld{0.5, 0.5, 0.5}, ls{1, 0.5, 0.25}, global{0.4f, 0.2f, 0.1f},
      current{0.9f, 0.7f, 0.3f};
  auto times = [](const C& a, const C& b) { return C{a[0] * b[0], a[1] * b[1], a[2] * b[2]}; };
  const C frontA{1, 0, 0}, frontD{0, 1, 0}, frontS{0, 0, 1}, frontE{0.25, 0, 0};
  const C backA{0, 0.5, 0.5}, backD{0.5, 0.5, 0}, backS{0.5, 0, 0.5}, backE{0, 0, 0.75};

  const struct {
    const char* what;
    bool back;
    bool colorMaterial;
    unsigned face, mode;
    C emission, ambient, diffuse, specular;  // the material's colours the face is lit with
    double shininess;
  } cases[] = {
      {"front face", false, false, 0, 0, frontE, frontA, frontD, frontS, 2},
      {"back face lit two-sided: the back material, its emission too", true, false, 0, 0, backE, backA, backD, backS,
       4},
      {"glColorMaterial off: its face and mode do nothing", false, false, GL_FRONT, GL_DIFFUSE, frontE, frontA, frontD,
       frontS, 2},
      {"front diffuse tracks the colour", false, true, GL_FRONT, GL_DIFFUSE, frontE, frontA, current, frontS, 2},
      {"the back is not tracked for GL_FRONT", true, true, GL_FRONT, GL_DIFFUSE, backE, backA, backD, backS, 4},
      {"back emission tracks the colour", true, true, GL_BACK, GL_EMISSION, current, backA, backD, backS, 4},
      {"ambient and diffuse of both faces (front)", false, true, GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, frontE,
       current, current, frontS, 2},
      {"ambient and diffuse of both faces (back)", true, true, GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, backE,
       current, current, backS, 4},
      {"front specular", false, true, GL_FRONT, GL_SPECULAR, frontE, frontA, frontD, current, 2},
      {"front ambient", false, true, GL_FRONT, GL_AMBIENT, frontE, current, frontD, frontS, 2},
  };
  // A vertex at (0, 0, -5) whose normal, as the lighting uses it, leans 60 degrees from
  // the light: n.L = 0.5; the half vector is +z, so n.H = 0.5 too.
  const Vec normal{std::sqrt(0.75), 0, 0.5};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TBodyState body = base;
    body.colorMaterial = c.colorMaterial, body.colorMaterialFace = c.face, body.colorMaterialMode = c.mode;
    TExplainedVertex v;
    v.eye = {0, 0, -5}, v.normal = normal;
    WorkOutTerms(v, body, c.back, 1u << 0);
    const struct {
      TTermKind kind;
      int light;
      C colour;
      double factor;
      TTermReason reason;
    } expected[] = {
        {TTermKind::Emission, -1, c.emission, 1, TTermReason::None},
        {TTermKind::GlobalAmbient, -1, times(global, c.ambient), 1, TTermReason::None},
        {TTermKind::LightOff, 0, {0, 0, 0}, 0, TTermReason::LightOff},  // named, but off
        {TTermKind::Ambient, 1, times(la, c.ambient), 1, TTermReason::None},
        {TTermKind::Diffuse, 1, times(ld, c.diffuse), 0.5, TTermReason::None},
        {TTermKind::Specular, 1, times(ls, c.specular), std::pow(0.5, c.shininess), TTermReason::None},
    };
    ASSERT_EQ(v.terms.size(), std::size(expected));
    for (size_t k = 0; k < std::size(expected); ++k) {
      const TExplainedTerm& t = v.terms[k];
      SCOPED_TRACE(k);
      EXPECT_EQ(t.kind, expected[k].kind);
      EXPECT_EQ(t.light, expected[k].light);
      for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(t.colour[ch], expected[k].colour[ch], 1e-7) << "channel " << ch;
      EXPECT_NEAR(t.factor, expected[k].factor, 1e-9);
      EXPECT_EQ(t.reason, expected[k].reason);
    }
    ASSERT_EQ(v.lights.size(), 2u) << "light 0 named and off, light 1 on";
    EXPECT_FALSE(v.lights[0].on);
    EXPECT_EQ(v.lights[1].shininess, c.shininess);
  }
}

// Why a share is zero: outside the spot every share of the light, from behind the diffuse
// and the specular one; a light that is off; and a share's factor is attenuation times
// spot times its own factor.
TEST(LightingEquation, SharesAndTheirReasons) {
  const double d = std::sqrt(26.0);
  const double share = 1 / (0.5 + 0.125 * d + 0.03125 * d * d) * 25 / 26;
  const struct {
    const char* what;
    std::function<void(TLightParameters&)> setUp;
    Vec eye, normal;
    double ambient, diffuse, specular;  // the factors
    TTermReason ambientReason, diffuseReason, specularReason;
  } cases[] = {
      {"outside the spot: every share, for the spot",
       [](TLightParameters& l) {
         Set(l.position, {0, 0, 0, 1}), Set(l.spotDirection, {0, 0, -3}), l.spotCutoff = 10;
       },
       {5, 0, -5},
       {0, 0, 1},
       0,
       0,
       0,
       TTermReason::OutsideTheSpot,
       TTermReason::OutsideTheSpot,
       TTermReason::OutsideTheSpot},
      {"behind the surface: diffuse and specular",
       [](TLightParameters& l) {
         Set(l.position, {0, 0, -1, 0});
       },
       {0, 0, -5},
       {0, 0.6, 0.8},
       1,
       0,
       0,
       TTermReason::None,
       TTermReason::LightFromBehind,
       TTermReason::NoHighlightDirection},
      {"grazing (n.L = 0): no highlight direction, yet no light from behind",
       [](TLightParameters& l) {
         Set(l.position, {1, 0, 0, 0});
       },
       {0, 0, -5},
       {0, 0, 1},
       1,
       0,
       0,
       TTermReason::None,
       TTermReason::None,
       TTermReason::NoHighlightDirection},
      // d = sqrt(26), 11.3 degrees off the axis: spot (5 / sqrt(26))^2, n.L = 5 / sqrt(26).
      {"inside the spot, attenuated: att * spot, times n.L for the diffuse share",
       [](TLightParameters& l) {
         Set(l.position, {0, 0, 0, 1}), Set(l.spotDirection, {0, 0, -3}), l.spotCutoff = 45, l.spotExponent = 2;
         Set(l.attenuation, {0.5, 0.125, 0.03125});
       },
       {1, 0, -5},
       {0, 0, 1},
       share,
       share * 5 / std::sqrt(26.0),
       share,
       TTermReason::None,
       TTermReason::None,
       TTermReason::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TBodyState body = Initial();
    c.setUp(body.parameters.lights[0]);
    body.parameters.material[0].shininess = 0;  // (n.H)^0 = 1 where n.L > 0
    TExplainedVertex v;
    v.eye = c.eye, v.normal = c.normal;
    WorkOutTerms(v, body, false, 0);
    const TExplainedTerm* ambient = Find(v, TTermKind::Ambient, 0);
    const TExplainedTerm* diffuse = Find(v, TTermKind::Diffuse, 0);
    const TExplainedTerm* specular = Find(v, TTermKind::Specular, 0);
    ASSERT_TRUE(ambient && diffuse && specular);
    EXPECT_NEAR(ambient->factor, c.ambient, 1e-9);
    EXPECT_NEAR(diffuse->factor, c.diffuse, 1e-9);
    EXPECT_NEAR(specular->factor, c.specular, 1e-9);
    EXPECT_EQ(ambient->reason, c.ambientReason);
    EXPECT_EQ(diffuse->reason, c.diffuseReason);
    EXPECT_EQ(specular->reason, c.specularReason);
  }
}

// At the pixel a reason stands where it holds at every corner that counts; a corner of
// weight 0 (a flat triangle's other corners, a pixel on an edge) counts neither way.
TEST(LightingEquation, AReasonAtThePixelHoldsAtEveryCornerThatCounts) {
  using R = TTermReason;
  const struct {
    const char* what;
    std::array<double, 3> weights;
    std::array<R, 3> reasons;
    R atPixel;
  } cases[] = {
      {"flat: the provoking corner's reason stands",
       {0, 0, 1},
       {R::None, R::None, R::OutsideTheSpot},
       R::OutsideTheSpot},
      {"flat: the other corners' reason does not", {0, 0, 1}, {R::OutsideTheSpot, R::OutsideTheSpot, R::None}, R::None},
      {"smooth: at every corner",
       {0.2, 0.3, 0.5},
       {R::LightFromBehind, R::LightFromBehind, R::LightFromBehind},
       R::LightFromBehind},
      {"smooth: not at a light corner", {0.1, 0.3, 0.6}, {R::None, R::OutsideTheSpot, R::OutsideTheSpot}, R::None},
      {"on an edge: the corner off it counts for nothing",
       {0.5, 0.5, 0},
       {R::OutsideTheSpot, R::OutsideTheSpot, R::None},
       R::OutsideTheSpot},
      {"different reasons: none holds everywhere",
       {0.5, 0.25, 0.25},
       {R::OutsideTheSpot, R::LightFromBehind, R::LightFromBehind},
       R::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<TExplainedVertex> corners(3);
    for (int k = 0; k < 3; ++k) {
      TExplainedTerm t;
      t.kind = TTermKind::Diffuse, t.light = 0, t.factor = 0, t.reason = c.reasons[k];
      corners[k].terms = {t};
      corners[k].lights = {TExplainedLight{}};
      corners[k].weight = c.weights[k];
    }
    EXPECT_EQ(AtPixel(corners).terms[0].reason, c.atPixel);
  }
}
