// Why a pixel has its colour: the lighting equation taken apart at points of every
// example, in both projections, put together again and compared with the pixel; the
// terms where the lessons fix their numbers; and that explaining changes nothing.
#include <malloc.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "core/call_listing.h"
#include "core/explain.h"
#include "core/explain_json.h"
#include "core/explain_words.h"
#include "examples/example_table.h"
#include "tests/render_fixture.h"

namespace {
class Explain : public RendererTest {
 protected:
  TExplanation At(int8_t code, TControlValues values, bool perspective, QPoint pixel) {
    FrameRenderer& r = Renderer();
    picture = r.Draw(code, values, perspective);
    return ExplainPixel(r.Glyphs(), r.Width(), r.Height(), values, pixel.x(), pixel.y());
  }
  TControlValues Values(int v1, int v2, int v3) {
    TControlValues values;
    values.Wert1 = v1, values.Wert2 = v2, values.Wert3 = v3;
    return values;
  }
  // The frames of `code` drawn from now on with one listed call made into another, as a
  // student makes it in the calls pane (change: the call as listed, what it becomes);
  // with no call named, as the example has them.
  void ChangeListed(int8_t code, std::pair<const char*, const char*> change) {
    CallListing = TCallListing{};
    if (change.first == nullptr) return;
    CallListing.Enabled = true;
    Renderer().Draw(code, DefaultsFor(code));
    const auto listed = std::find(CallListing.Lines.begin(), CallListing.Lines.end(), change.first);
    ASSERT_NE(listed, CallListing.Lines.end()) << change.first;
    TLineChange made;
    ASSERT_EQ(ChangeToLine(*listed, change.second, made), "");
    const size_t line = static_cast<size_t>(listed - CallListing.Lines.begin());
    CallListing = TCallListing{};
    CallListing.Changes[line] = made;
  }
  QImage picture;
};

const TExplainedTerm* Term(const TExplainedVertex& v, const std::string& name) {
  for (const TExplainedTerm& t : v.terms)
    if (TermLabel(t) == name) return &t;
  return nullptr;
}

// The first pixel of the picture, spiralling out from p, that the test accepts.
QPoint Find(const QImage& image, QPoint p, const std::function<bool(Rgb)>& accept) {
  for (int radius = 0; radius < 60; ++radius)
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx) {
        if (std::max(std::abs(dx), std::abs(dy)) != radius) continue;
        const QPoint q = p + QPoint(dx, dy);
        if (image.rect().contains(q) && accept(PixelAt(image, q))) return q;
      }
  return p;
}
}  // namespace

// For points on the bodies of every example, both projections: the colour put
// together from the terms is the pixel's, within 2/255 in each channel, and each term is
// its factors times the light's and material's colours, within 1/1000.
TEST_F(Explain, ReconstructsThePixelAcrossTheExamples) {
  const double s70 = std::sin(70 * M_PI / 180), c70 = std::cos(70 * M_PI / 180);
  const struct {
    const char* what;
    int8_t code;
    int v1, v2, v3;
    double x, y, z;
    std::function<bool(Rgb)> near;  // look near the point for a pixel like this, or take the point
  } points[] = {
      {"7.1 unlit cube", 1, 0, 0, 10, -5, 0, 2.5, nullptr},
      {"7.1 lit cube", 1, 0, 0, 10, 5, 1, 2.5, nullptr},
      {"7.2 left sphere on the lit cap", 2, 0, 0, 10, -5, 0, 3, nullptr},
      {"7.2 left sphere off the cap", 2, 0, 0, 10, -5, 3 * s70, 3 * c70, nullptr},
      {"7.2 right sphere, highlight", 2, 0, 0, 10, 5, 0.3, 3, nullptr},
      {"7.2 right sphere beyond the point light", 2, 0, 0, 10, 5, 3 * s70, 3 * c70, nullptr},
      {"7.3 box and marker", 3, 0, 0, 10, 0, 0, 2, nullptr},
      {"7.4 cone outside", 11, 0, 0, 10, 0, 0, 0, [](Rgb p) { return p.g > p.r + 40 && p.g > 100; }},
      {"7.4 cone inside", 11, 0, 0, 10, 0, 0, 0, [](Rgb p) { return p.r > p.g + 40 && p.r > 100; }},
      {"7.5 flat sphere", 12, 0, 0, 10, -5 + 1.2, 1.2, 2.5, nullptr},
      {"7.5 smooth sphere", 12, 0, 0, 10, 5 + 1.2, 1.2, 2.5, nullptr},
      {"7.6 inside the spot", 13, 0, 0, 10, 0, 0, 0, nullptr},
      {"7.6 on the spot's edge", 13, 0, 0, 10, 0.8, 0, 0, [](Rgb p) { return p.r > 60 && p.r < 250 && p.g == 0; }},
      {"7.6 outside the spot", 13, 0, 0, 10, -4, 2, 0, nullptr},
      {"7.7 upper ellipsoid", 21, 1, 0, 0, -6 + 1.4, 3, 0.6, nullptr},
      {"7.7 lower cube", 21, 2, 3, 0, 0, -3, 1.5, nullptr},
      {"7.7 lower torus", 21, 0, 1, 0, 7.5, -3, 0.5, nullptr},
      {"7.8 teapot with colour material", 22, 10, 5, 2, 0, 0, 0, nullptr},
      {"7.8 teapot, dark side", 22, 3, 5, 7, -2.5, -1, 1, nullptr},
      {"7.9 gold sphere", 23, 0, 0, 0, -8, 3, 3, nullptr},
      {"7.9 chrome cube", 23, 5, 0, 0, 0, 3, 2.5, nullptr},
      {"7.9 copper torus", 23, 4, 0, 0, 8 + 2.5, 3, 1, nullptr},
  };
  int worst = 0;
  double worstProduct = 0;
  int cornersChecked = 0;
  for (bool perspective : {true, false})
    for (const auto& p : points) {
      const TControlValues values = Values(p.v1, p.v2, p.v3);
      FrameRenderer& r = Renderer();
      picture = r.Draw(p.code, values, perspective);
      QPoint pixel = r.Project(p.x, p.y, p.z);
      if (p.near) pixel = Find(picture, pixel, p.near);
      // Perspective with the bodies drawn immediately, parallel from display lists, as the
      // viewer keeps them: the explanation is the same either way.
      const TExplanation e = ExplainPixel(r.Glyphs(), r.Width(), r.Height(), values, pixel.x(), pixel.y(), ViewerState,
                                          perspective ? nullptr : r.KeptGeometry());
      SCOPED_TRACE(testing::Message() << p.what << (perspective ? ", perspective" : ", parallel, bodies kept")
                                      << " at (" << pixel.x() << ", " << pixel.y() << ")");
      ASSERT_EQ(e.what, "body") << e.call;
      ASSERT_TRUE(e.reconstructed);
      EXPECT_EQ(e.pixel[0], PixelAt(picture, pixel).r);
      for (int ch = 0; ch < 3; ++ch) {
        EXPECT_LE(std::abs(e.colour255[ch] - e.pixel[ch]), 2) << "channel " << ch;
        worst = std::max(worst, std::abs(e.colour255[ch] - e.pixel[ch]));
      }
      double weights = 0;
      for (const TExplainedVertex& v : e.vertices) weights += v.weight;
      EXPECT_NEAR(weights, 1, 1e-9);
      // The factors multiply back to OpenGL's own terms at every corner.
      for (const TExplainedVertex& v : e.vertices) {
        if (v.onEdge) continue;  // a corner OpenGL made by clipping carries blended colours
        ++cornersChecked;
        for (const TExplainedTerm& t : v.terms)
          for (int ch = 0; ch < 3; ++ch) {
            const double product = t.factor * t.colour[ch];
            EXPECT_NEAR(product, t.rgb[ch], 1e-3) << TermLabel(t) << ", channel " << ch;
            worstProduct = std::max(worstProduct, std::abs(product - t.rgb[ch]));
          }
      }
    }
  std::printf("worst reconstruction error over the table: %d/255; factors times colours against the terms: %.2g\n",
              worst, worstProduct);
  EXPECT_GE(cornersChecked, 100) << "corners whose factors were checked";
}

// Where the lessons fix the numbers, the terms are those numbers.
TEST_F(Explain, TermsAreTheLessonsNumbers) {
  // 7.1's lit face: OpenGL's default material (ambient 0.2, diffuse 0.8, no specular)
  // under the default global ambient 0.2 and light 0 (diffuse 1) from the viewer: 0.2 x
  // 0.2 + 0.8 x 1, nothing else.
  FrameRenderer& r = Renderer();
  TExplanation e = At(1, DefaultsFor(1), true, r.Project(5, 1, 2.5));
  ASSERT_EQ(e.what, "body");
  EXPECT_EQ(e.call, "glutSolidCube(5)");
  EXPECT_TRUE(e.lit && e.smooth && !e.backFace);
  EXPECT_TRUE(e.twoSide) << "two-sided lighting is on from the start of every frame, though 7.1 never sets it";
  for (const TExplainedVertex& v : e.vertices) {
    for (int ch = 0; ch < 3; ++ch) {
      EXPECT_NEAR(Term(v, "globale Umgebung")->rgb[ch], 0.04, 1e-6);
      EXPECT_NEAR(Term(v, "Licht 0: diffus")->rgb[ch], 0.8, 1e-6);
      EXPECT_NEAR(Term(v, "Licht 0: Umgebung")->rgb[ch], 0, 1e-6);
      EXPECT_NEAR(Term(v, "Licht 0: spiegelnd")->rgb[ch], 0, 1e-6);
      EXPECT_NEAR(Term(v, "Emission")->rgb[ch], 0, 1e-6);
      EXPECT_NEAR(v.sum[ch], 0.84, 1e-6);
    }
    EXPECT_EQ(v.terms.size(), 5u) << "emission, global ambient and light 0's three shares";
  }
  // The unlit cube takes the current colour, white.
  e = At(1, DefaultsFor(1), true, r.Project(-5, 1, 2.5));
  EXPECT_FALSE(e.lit);
  EXPECT_EQ(e.vertices[0].clamped, (std::array<double, 3>{1, 1, 1}));

  // 7.6 outside the spot: the spot factor multiplies light 2's ambient, diffuse and
  // specular alike, so only the global ambient is left: 0.2 x red.
  e = At(13, DefaultsFor(13), true, r.Project(-4, 2));
  ASSERT_EQ(e.what, "body");
  EXPECT_EQ(e.call, "DrawSurfaceMesh(200, 200, {10, 5}, 2, PlanePoint)");
  for (const TExplainedVertex& v : e.vertices) {
    EXPECT_NEAR(Term(v, "globale Umgebung")->rgb[0], 0.2, 1e-6);
    for (const char* share : {"Licht 2: Umgebung", "Licht 2: diffus", "Licht 2: spiegelnd"})
      for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(Term(v, share)->rgb[ch], 0, 1e-6) << share;
    EXPECT_EQ(Term(v, "Licht 0: diffus"), nullptr) << "light 0 is off in 7.6";
  }
  // Inside, light 2's ambient (1) on the red material adds 1: 1.2, clamped to 1.
  e = At(13, DefaultsFor(13), true, r.Project(0, 0));
  EXPECT_NEAR(Term(e.vertices[0], "Licht 2: Umgebung")->rgb[0], 1, 1e-6);
  EXPECT_NEAR(e.vertices[0].sum[0], 1.2, 0.01);
  EXPECT_EQ(e.vertices[0].clamped[0], 1);

  // 7.7: the light's colour times the material's. Grey (ambient 0.3) under blue light
  // (ambient 0.5): the ambient share of the lower body's light 1 is (0, 0, 0.15); the
  // diffuse share is blue only; the global ambient is black.
  e = At(21, Values(0, 3, 0), true, r.Project(0, -3, 1.5));
  ASSERT_EQ(e.what, "body");
  EXPECT_EQ(e.call, "glutSolidCube(3)");
  for (const TExplainedVertex& v : e.vertices) {
    const auto& ambient = Term(v, "Licht 1: Umgebung")->rgb;
    EXPECT_NEAR(ambient[0], 0, 1e-6);
    EXPECT_NEAR(ambient[1], 0, 1e-6);
    EXPECT_NEAR(ambient[2], 0.15, 1e-6);
    const auto& diffuse = Term(v, "Licht 1: diffus")->rgb;
    EXPECT_EQ(diffuse[0], 0);
    EXPECT_EQ(diffuse[1], 0);
    for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(Term(v, "globale Umgebung")->rgb[ch], 0, 1e-6);
    EXPECT_EQ(Term(v, "Licht 2: Umgebung"), nullptr) << "the lower row is lit by light 1 alone";
  }

  // 7.8: the material's ambient tracks the current colour.
  e = At(22, Values(10, 5, 2), true, r.Project(0, 0));
  EXPECT_EQ(e.colorMaterial, "GL_FRONT, GL_AMBIENT");
  EXPECT_EQ(e.call, "glutSolidTeapot(3)");
  EXPECT_NEAR(e.currentColour[1], 0.5, 1e-6);

  // 7.5's left sphere is flat, the right one smooth.
  EXPECT_FALSE(At(12, DefaultsFor(12), true, r.Project(-5 + 1.2, 1.2, 2.5)).smooth);
  EXPECT_TRUE(At(12, DefaultsFor(12), true, r.Project(5 + 1.2, 1.2, 2.5)).smooth);
}

// Colours worked out here from the lighting equation, not read from OpenGL: the picture
// and the explanation both give them.
TEST_F(Explain, ColoursFollowTheLightingEquation) {
  const double c50 = std::cos(50 * M_PI / 180), s50 = std::sin(50 * M_PI / 180);
  const struct {
    const char* what;
    int8_t code;
    double x, y, z;
    std::array<double, 3> rgb;  // 0..1, before the clamp
  } points[] = {
      // Light 0 from the viewer on the default material: global ambient 0.2 x ambient
      // 0.2, plus diffuse 0.8 x n.L = 1; no specular (black).
      {"7.1 lit face", 1, 5, 1, 2.5, {0.84, 0.84, 0.84}},
      {"7.1 unlit cube takes the current colour", 1, -5, 1, 2.5, {1, 1, 1}},
      // Light 1 (white) from straight ahead on dark green (0, 0.5, 0): global 0.2 + the
      // light's ambient 1 + diffuse n.L = cos 50 degrees; the highlight (cos 50)^128 is nil.
      {"7.2 left sphere, 50 degrees from the light", 2, -5, 3 * s50, 3 * c50, {0, 0.5 * (1.2 + c50), 0}},
      // Light 2 at (0, 0, 3) aims straight down with a 15 degree cut-off: 0.5 off the centre
      // (9.5 degrees) is in the cone, 1.2 off (21.8 degrees) outside, global ambient alone.
      {"7.6 inside the cone", 13, 0.5, 0, 0, {1.2 + 1, 0, 0}},
      {"7.6 outside the cone", 13, 1.2, 0, 0, {0.2, 0, 0}},
  };
  for (const auto& p : points) {
    SCOPED_TRACE(p.what);
    FrameRenderer& r = Renderer();
    const QPoint pixel = r.Project(p.x, p.y, p.z);
    const TExplanation e = At(p.code, DefaultsFor(p.code), true, pixel);
    ASSERT_EQ(e.what, "body");
    const Rgb seen = PixelAt(picture, pixel);
    const int seenRgb[3] = {seen.r, seen.g, seen.b};
    for (int ch = 0; ch < 3; ++ch) {
      const int expected = static_cast<int>(std::lround(std::clamp(p.rgb[ch], 0.0, 1.0) * 255));
      EXPECT_NEAR(seenRgb[ch], expected, 2) << "channel " << ch << " of the picture";
      EXPECT_NEAR(e.colour255[ch], expected, 2) << "channel " << ch << " of the explanation";
    }
  }
}

namespace {
using Vec = std::array<double, 3>;
Vec Minus(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec Unit(const Vec& v) {
  const double l = std::sqrt(Dot(v, v));
  return {v[0] / l, v[1] / l, v[2] / l};
}
// A corner in the scene's coordinates: the camera stands at (0, 0, 30), unturned.
Vec World(const TExplainedVertex& v) { return {v.eye[0], v.eye[1], v.eye[2] + 30}; }

const TExplainedLight* LightOf(const TExplainedVertex& v, int light) {
  for (const TExplainedLight& f : v.lights)
    if (f.light == light) return &f;
  return nullptr;
}

// (x, y, z) turned by `degrees` about the axis (1, 1, 1), as glRotatef turns it.
Vec TurnedAboutDiagonal(const Vec& p, double degrees) {
  const Vec k = Unit({1, 1, 1});
  const double c = std::cos(degrees * M_PI / 180), s = std::sin(degrees * M_PI / 180);
  const Vec cross{k[1] * p[2] - k[2] * p[1], k[2] * p[0] - k[0] * p[2], k[0] * p[1] - k[1] * p[0]};
  const double along = Dot(k, p) * (1 - c);
  return {p[0] * c + cross[0] * s + k[0] * along, p[1] * c + cross[1] * s + k[1] * along,
          p[2] * c + cross[2] * s + k[2] * along};
}
}  // namespace

// The factors against the geometry the lessons describe, worked out here: 7.6's spot
// stands at (0, 0, 3) above the plane z = 0 and aims straight down with a cut-off of 15
// degrees and exponent 0; 7.2's left sphere (centre (-5, 0, 0)) is lit by a directional
// light along +z; 7.4's point light stands at (5, 0, 2) and the cone (base radius 2, height
// 4, turned 220 degrees about (1, 1, 1) after a move of 2 along x) shows its inside lit
// with the normal turned round.
TEST_F(Explain, FactorsFollowTheLessonsGeometry) {
  FrameRenderer& r = Renderer();
  int corners = 0;
  // 7.6: the angle between the spot's axis and the ray to each corner.
  for (const auto& [x, y, inside] :
       {std::tuple{-4.0, 2.0, false}, std::tuple{0.5, 0.0, true}, std::tuple{0.0, 0.3, true}}) {
    const TExplanation e = At(13, DefaultsFor(13), true, r.Project(x, y));
    SCOPED_TRACE(testing::Message() << "7.6 at (" << x << ", " << y << ")");
    ASSERT_EQ(e.what, "body");
    for (const TExplainedVertex& v : e.vertices) {
      const Vec p = World(v);
      EXPECT_NEAR(p[2], 0, 0.01) << "the corner lies on the plane";
      const TExplainedLight* spot = LightOf(v, 2);
      ASSERT_NE(spot, nullptr);
      EXPECT_TRUE(spot->on && spot->positional && spot->spot);
      const double angle = std::atan2(std::hypot(p[0], p[1]), 3) * 180 / M_PI;
      EXPECT_NEAR(spot->spotAngle, angle, 0.05);
      EXPECT_EQ(spot->spotCutoff, 15);
      EXPECT_NEAR(spot->distance, std::sqrt(p[0] * p[0] + p[1] * p[1] + 9), 0.01);
      EXPECT_EQ(spot->attenuation, 1) << "OpenGL's default: no attenuation";
      if (inside) {
        EXPECT_LT(spot->spotAngle, 15);
        EXPECT_EQ(spot->spotFactor, 1) << "exponent 0";
      } else {
        EXPECT_GT(spot->spotAngle, 15);
        EXPECT_EQ(spot->spotFactor, 0);
      }
      ASSERT_NE(LightOf(v, 0), nullptr);
      EXPECT_FALSE(LightOf(v, 0)->on) << "7.6 turns light 0 off";
      ++corners;
    }
  }
  // 7.2's left sphere: where its normal points along +z, n.L = 1; 50 degrees away, cos 50.
  const double s50 = std::sin(50 * M_PI / 180), c50 = std::cos(50 * M_PI / 180);
  // (A corner of the 50-slice sphere lies up to 3.6 degrees from the point: at 50 degrees
  // n.L changes by 0.05 over that.)
  for (const auto& [y, z, nDotL, within] : {std::tuple{0.0, 3.0, 1.0, 0.01}, std::tuple{3 * s50, 3 * c50, c50, 0.05}}) {
    const TExplanation e = At(2, DefaultsFor(2), true, r.Project(-5, y, z));
    ASSERT_EQ(e.what, "body");
    for (const TExplainedVertex& v : e.vertices) {
      const TExplainedLight* light = LightOf(v, 1);
      ASSERT_NE(light, nullptr);
      EXPECT_FALSE(light->positional);
      EXPECT_EQ(light->attenuation, 1);
      EXPECT_NEAR(light->nDotL, nDotL, within);
      const Vec normal = Unit(Minus(World(v), {-5, 0, 0}));
      EXPECT_NEAR(light->nDotL, normal[2], 0.002) << "the sphere's normal at the corner, along +z";
      ++corners;
    }
  }
  // 7.4 inside the cone: its back face, lit with the normal turned inwards.
  const QImage image = r.Draw(11, DefaultsFor(11));
  const QPoint inside = Find(image, r.Project(0, 0), [](Rgb p) { return p.r > p.g + 40 && p.r > 100; });
  const TExplanation e = At(11, DefaultsFor(11), true, inside);
  ASSERT_EQ(e.what, "body");
  ASSERT_TRUE(e.backFace);
  for (const TExplainedVertex& v : e.vertices) {
    // Back into the cone's own coordinates: undo the turn, then the move.
    Vec p = TurnedAboutDiagonal(World(v), -220);
    p[0] -= 2;
    const double rho = std::hypot(p[0], p[1]);
    EXPECT_NEAR(rho, 2 * (1 - p[2] / 4), 0.02) << "the corner lies on the cone";
    const Vec outward = TurnedAboutDiagonal(Unit({p[0] / rho, p[1] / rho, 0.5}), 220);
    const Vec toLight = Unit(Minus({5, 0, 2}, World(v)));
    const TExplainedLight* light = LightOf(v, 1);
    ASSERT_NE(light, nullptr);
    EXPECT_NEAR(light->nDotL, -Dot(outward, toLight), 0.01);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(v.normal[k], -outward[k], 0.01) << "the normal turned round";
    ++corners;
  }
  std::printf("%d corners checked against the geometry\n", corners);
}

// The plain-word reasons stand where a share is zero for them, and nowhere else.
TEST_F(Explain, ReasonsInPlainWordsWhereTheyHold) {
  FrameRenderer& r = Renderer();
  const double s70 = std::sin(70 * M_PI / 180), c70 = std::cos(70 * M_PI / 180);
  const std::string outside = "au\u00dferhalb des Spotkegels (";
  const struct {
    const char* what;
    int8_t code;
    double x, y, z;
    std::vector<std::pair<std::string, std::string>> reasons;  // term, the reason's beginning
    std::pair<const char*, const char*> change{};              // a listed call and what a student made of it
  } points[] = {
      {"7.6 outside the spot",
       13,
       -4,
       2,
       0,
       {{"Licht 0", "Licht 0 aus"},
        {"Licht 1", "Licht 1 aus"},
        {"Licht 2: Umgebung", outside},
        {"Licht 2: diffus", outside},
        {"Licht 2: spiegelnd", outside}}},
      {"7.6 inside the spot", 13, 0.5, 0, 0, {{"Licht 0", "Licht 0 aus"}, {"Licht 1", "Licht 1 aus"}}},
      // Switched off, the spot gives nothing because it is off, wherever its cone ends.
      {"7.6 outside the spot, switched off",
       13,
       -4,
       2,
       0,
       {{"Licht 0", "Licht 0 aus"}, {"Licht 1", "Licht 1 aus"}, {"Licht 2", "Licht 2 aus"}},
       {"glEnable(GL_LIGHT2)", "glDisable(GL_LIGHT2)"}},
      // 7.2's point light at (5, 0, 5): 70 degrees round the right sphere it is behind the surface.
      {"7.2 right sphere, light behind",
       2,
       5 + 3 * s70,
       0,
       3 * c70,
       {{"Licht 0", "Licht 0 aus"},
        {"Licht 1: diffus", "Licht von hinten (n\u00b7L < 0)"},
        {"Licht 1: spiegelnd", "keine Glanzlicht-Richtung (n\u00b7L \u2264 0)"}}},
      {"7.2 right sphere facing the light", 2, 5, 0, 3, {{"Licht 0", "Licht 0 aus"}}},
      {"7.1 lit cube", 1, 5, 1, 2.5, {}},
  };
  for (const auto& p : points) {
    SCOPED_TRACE(p.what);
    ASSERT_NO_FATAL_FAILURE(ChangeListed(p.code, p.change));
    const TExplanation e = At(p.code, DefaultsFor(p.code), true, r.Project(p.x, p.y, p.z));
    CallListing = TCallListing{};
    ASSERT_EQ(e.what, "body");
    for (const TExplainedVertex* v : {&e.vertices[0], &e.vertices[1], &e.vertices[2], &e.atPixel}) {
      std::vector<std::pair<std::string, std::string>> seen;
      for (const TExplainedTerm& t : v->terms) {
        if (t.reason == TTermReason::None) continue;
        seen.emplace_back(TermLabel(t), ReasonWords(t, *v));
        EXPECT_EQ(t.factor, 0) << TermLabel(t) << ": a reason explains a zero";
        for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(t.rgb[ch], 0, 1e-6) << TermLabel(t);
      }
      ASSERT_EQ(seen.size(), p.reasons.size()) << testing::PrintToString(seen);
      for (size_t k = 0; k < seen.size(); ++k) {
        EXPECT_EQ(seen[k].first, p.reasons[k].first);
        EXPECT_EQ(seen[k].second.rfind(p.reasons[k].second, 0), 0u) << seen[k].second;
      }
    }
  }
  // The spot's reason says the angle and the cut-off: 7.6 at (-4, 2) is 56.1 degrees off
  // the axis (the pixel's centre lies within a few hundredths of the point).
  const TExplanation e = At(13, DefaultsFor(13), true, r.Project(-4, 2));
  ASSERT_EQ(e.what, "body");
  const QRegularExpression said(
      QString::fromUtf8("^au\u00dferhalb des Spotkegels \\((\\d+),(\\d)\u00b0 > 15\u00b0\\)$"));
  for (const TExplainedTerm& t : e.atPixel.terms) {
    if (t.light != 2) continue;
    const std::string reason = ReasonWords(t, e.atPixel);
    const QRegularExpressionMatch number = said.match(QString::fromStdString(reason));
    ASSERT_TRUE(number.hasMatch()) << reason;
    EXPECT_NEAR((number.captured(1) + "." + number.captured(2)).toDouble(), std::atan2(std::sqrt(20.0), 3) * 180 / M_PI,
                0.3);
  }
}

// The first line of the Lichtrechnung: why the pixel has its colour, in one sentence
// built from the shares that make it, with the reason for a light that gives nothing or
// nearly nothing.
TEST_F(Explain, WhyInOneSentenceFromTheShares) {
  FrameRenderer& r = Renderer();
  const double s70 = std::sin(70 * M_PI / 180), c70 = std::cos(70 * M_PI / 180);
  const double c50 = std::cos(50 * M_PI / 180), s50 = std::sin(50 * M_PI / 180);
  const struct {
    const char* what;
    int8_t code;
    double x, y, z;
    std::vector<std::string> says, saysNot;        // the first of `says` begins the sentence
    std::pair<const char*, const char*> change{};  // a listed call and what a student made of it
  } points[] = {
      // Outside 7.6's spot only the global ambient is left: 0.2 x red.
      {"7.6 outside the spot",
       13,
       -4,
       2,
       0,
       {"Dunkelrot, weil nur das globale Umgebungslicht (0,2 \u00b7 Rot) beitr\u00e4gt;",
        "; Licht 2 tr\u00e4gt nichts bei, denn die Stelle liegt au\u00dferhalb des Spotkegels (",
        "; Licht 0 und Licht 1 sind aus."},
       {"Licht 2 die Stelle", "diffus"}},
      // Switched off, the spot is named with the lights that are off, not as a cone that
      // misses the point.
      {"7.6 outside the spot, switched off",
       13,
       -4,
       2,
       0,
       {"Dunkelrot, weil nur das globale Umgebungslicht (0,2 \u00b7 Rot) beitr\u00e4gt;",
        "; Licht 0, Licht 1 und Licht 2 sind aus."},
       {"Spotkegel", "tr\u00e4gt nichts bei"},
       {"glEnable(GL_LIGHT2)", "glDisable(GL_LIGHT2)"}},
      // Inside it, the spot's ambient 1 on the red plane; the diffuse share is n.L of a
      // normal 0.05 x 0.025 long.
      {"7.6 inside the spot",
       13,
       0.5,
       0,
       0,
       {"Rot, weil Licht 2 die Stelle mit seinem Umgebungslicht (1 \u00b7 Rot) trifft und das globale Umgebungslicht "
        "(0,2 \u00b7 Rot) beitr\u00e4gt;",
        "; die Summe in Rot (1,2", "; diffus fast nichts, denn die Normale ist nur 0,00125 lang (GL_NORMALIZE aus)"},
       {"au\u00dferhalb", "spiegelnd"}},
      // 7.2's point light is behind the right sphere 70 degrees round it.
      {"7.2 right sphere, light behind",
       2,
       5 + 3 * s70,
       0,
       3 * c70,
       {"Gr\u00fcn, weil Licht 1 die Stelle mit seinem Umgebungslicht (1 \u00b7 0,5 \u00b7 Gr\u00fcn) trifft",
        "; diffus nichts, denn das Licht kommt von hinten (n\u00b7L < 0)",
        "; spiegelnd nichts, denn n\u00b7L \u2264 0"},
       {}},
      // The left sphere's highlight, 50 degrees from the light: (cos 50)^128 is nil.
      {"7.2 left sphere, 50 degrees from the light",
       2,
       -5,
       3 * s50,
       3 * c50,
       {"Gr\u00fcn, weil Licht 1 die Stelle mit seinem Umgebungslicht (1 \u00b7 0,5 \u00b7 Gr\u00fcn) und diffus (0,6",
        "; spiegelnd fast nichts, denn (n\u00b7H)^s = 0,6",
        "^128 \u2248 0: der gro\u00dfe Exponent l\u00e4sst es verschwinden"},
       {"diffus fast", "diffus nichts"}},
      {"7.1 lit face",
       1,
       5,
       1,
       2.5,
       {"Hellgrau, weil Licht 0 die Stelle diffus (1 \u00b7 0,8 \u00b7 Wei\u00df) trifft."},
       {";"}},
      {"7.1 unlit cube",
       1,
       -5,
       1,
       2.5,
       {"Wei\u00df, weil der K\u00f6rper ohne Beleuchtung gezeichnet wird: er tr\u00e4gt die aktuelle Farbe (1; 1; "
        "1)."},
       {}},
  };
  for (const auto& p : points) {
    SCOPED_TRACE(p.what);
    ASSERT_NO_FATAL_FAILURE(ChangeListed(p.code, p.change));
    const TExplanation e = At(p.code, DefaultsFor(p.code), true, r.Project(p.x, p.y, p.z));
    CallListing = TCallListing{};
    ASSERT_EQ(e.what, "body");
    const std::string why = WhySentence(e);
    EXPECT_EQ(why.rfind(p.says.front(), 0), 0u) << why;
    for (const std::string& part : p.says) EXPECT_NE(why.find(part), std::string::npos) << part << "\nin: " << why;
    for (const std::string& part : p.saysNot) EXPECT_EQ(why.find(part), std::string::npos) << part << "\nin: " << why;
    EXPECT_EQ(why.find('.'), why.size() - 1) << "one sentence, no decimal point: " << why;
  }
  // The background, with its clear in C.
  EXPECT_EQ(WhySentence(At(1, DefaultsFor(1), true, QPoint(3, 3))),
            "Schwarz, weil hier kein K\u00f6rper liegt: der Hintergrund, gel\u00f6scht mit glClearColor(0, 0, 0, 1).");
}

// The words the sentence is made of, from plain numbers.
TEST(ExplainWords, ColoursFactorsAndReasonsInWords) {
  const struct {
    std::array<double, 3> rgb;
    const char* name;
  } colours[] = {{{1, 0, 0}, "Rot"},
                 {{0.2, 0, 0}, "Dunkelrot"},
                 {{0, 0.5, 0}, "Gr\u00fcn"},
                 {{0, 0.3, 0}, "Dunkelgr\u00fcn"},
                 {{0, 0, 1}, "Blau"},
                 {{1, 1, 0}, "Gelb"},
                 {{1, 0.5, 0}, "Orange"},
                 {{0, 1, 1}, "Cyan"},
                 {{1, 0, 1}, "Magenta"},
                 {{1, 0.6, 0.6}, "Hellrot"},
                 {{0.84, 0.84, 0.84}, "Hellgrau"},
                 {{0.5, 0.5, 0.5}, "Grau"},
                 {{0.2, 0.2, 0.2}, "Dunkelgrau"},
                 {{1, 1, 0.9}, "Wei\u00df"},
                 {{0.02, 0, 0}, "Schwarz"}};
  for (const auto& c : colours) EXPECT_EQ(ColourName(c.rgb), c.name) << c.rgb[0] << " " << c.rgb[1] << " " << c.rgb[2];
  const struct {
    std::array<double, 3> colour;
    const char* words;
  } shares[] = {{{1, 0, 0}, "Rot"},
                {{0.2, 0, 0}, "0,2 \u00b7 Rot"},
                {{0.8, 0.8, 0.8}, "0,8 \u00b7 Wei\u00df"},
                {{0, 0, 0}, "Schwarz"},
                {{0.752, 0.61, 0.226}, "(0,752; 0,61; 0,226)"}};
  for (const auto& c : shares) EXPECT_EQ(ColourWords(c.colour), c.words);
  EXPECT_EQ(FactorText(0.00114), "0,00114");
  EXPECT_EQ(FactorText(0.8372), "0,837");
  EXPECT_EQ(FactorText(1), "1");
  EXPECT_EQ(FactorText(0), "0");

  // (n.H)^s: its reason where it is zero or nearly so, none where it counts.
  TExplainedLight f;
  const struct {
    double nDotL, nDotH, shininess;
    const char* reason;  // the reason's beginning; "" for none
  } highlights[] = {
      {-0.3, 0.2, 10, "n\u00b7L \u2264 0"},
      {-0.3, -0.2, 10, "n\u00b7L \u2264 0"},  // from behind first, whatever n.H is
      {0, 0.2, 10, "n\u00b7L \u2264 0"},
      {0.5, -0.1, 10, "n\u00b7H \u2264 0"},
      {0.5, 0.9, 128, "(n\u00b7H)^s = 0,9^128 = 0,00000139: der gro\u00dfe Exponent"},
      {0.001, 0.0012, 1, "(n\u00b7H)^s = 0,0012^1 = 0,0012: n\u00b7H ist zu klein"},
      {0.5, 0.9, 10, ""},
      {0.5, 0.0012, 0, ""},  // (n.H)^0 is 1
  };
  for (const auto& h : highlights) {
    f.nDotL = h.nDotL, f.nDotH = h.nDotH, f.shininess = h.shininess;
    f.specularFactor = h.nDotL > 0 ? std::pow(std::max(h.nDotH, 0.0), h.shininess) : 0;
    const std::string reason = SpecularZeroReason(f);
    if (*h.reason == 0) {
      EXPECT_EQ(reason, "") << h.nDotH << "^" << h.shininess;
    } else {
      EXPECT_EQ(reason.rfind(h.reason, 0), 0u) << reason;
    }
  }
  EXPECT_EQ(NormalLengthWords({0, 0.6, 0.8}), "") << "a unit normal needs no words";
  EXPECT_NE(NormalLengthWords({0, 0, 2}).find("ist darum 2-mal so gro\u00df"), std::string::npos);
  EXPECT_NE(NormalLengthWords({0, 0.00125, 0})
                .find("|n| = 0,00125, und n\u00b7L = |n| \u00b7 cos(Winkel) ist darum nur 0,00125-mal"),
            std::string::npos);
}

namespace {
// An explanation made by hand whose every number is z, a light's factors and its shares
// included.
TExplanation EveryNumber(double z) {
  TExplanation e;
  e.what = "body", e.call = "glutSolidSphere(3, 20, 20)", e.lit = true;
  e.pixel = {0, 0, 0};
  e.currentColour = {z, z, z, 1};
  TExplainedVertex v;
  v.window = {z, z, z}, v.eye = {z, z, z}, v.normal = {z, z, 1};
  v.sum = {z, z, z}, v.clamped = {z, z, z}, v.weight = 1;
  TExplainedLight f;
  f.light = 1, f.positional = true, f.spot = true, f.distance = z, f.attenuation = z, f.spotAngle = z;
  f.spotCutoff = 10, f.spotExponent = z, f.spotFactor = z, f.nDotL = z, f.angle = z, f.nDotH = z, f.shininess = z;
  f.specularFactor = z;
  v.lights = {f};
  for (const TTermKind kind :
       {TTermKind::Emission, TTermKind::GlobalAmbient, TTermKind::Ambient, TTermKind::Diffuse, TTermKind::Specular}) {
    TExplainedTerm t;
    t.kind = kind, t.light = kind == TTermKind::Emission || kind == TTermKind::GlobalAmbient ? -1 : 1;
    t.rgb = {z, z, z}, t.colour = {z, z, z}, t.factor = z,
    t.reason = t.light < 0 ? TTermReason::None : TTermReason::OutsideTheSpot;
    v.terms.push_back(t);
  }
  e.vertices = {v, v, v};
  e.atPixel = v;
  e.reconstructed = true;
  return e;
}
}  // namespace

// The JSON never writes a negative zero ("-0", "-0.0", nor "-0,0" in its German text):
// every number a negative zero or a negative value that rounds to zero.
TEST(ExplainJson, NeverWritesANegativeZero) {
  const double zeros[] = {-0.0, -1e-9, -4e-7};
  for (const double z : zeros) {
    SCOPED_TRACE(z);
    const std::string json = ExplanationJson(EveryNumber(z));
    const QRegularExpressionMatch found =
        QRegularExpression(QStringLiteral("-0(?:[.,]0*)?(?![.,]?\\d)")).match(QString::fromStdString(json));
    EXPECT_FALSE(found.hasMatch()) << "\"" << found.captured().toStdString() << "\" at " << found.capturedStart()
                                   << " in\n"
                                   << json;
    EXPECT_NE(json.find("\"spot\": {"), std::string::npos) << "the light's factors are written";
  }
}

// JSON knows no infinity and no NaN: every number that is neither finite is null, and a
// finite one too large to be rounded to six decimals (times 10^6 it would be infinite)
// is written as the number it is.
TEST(ExplainJson, WritesNullForWhatIsNoFiniteNumber) {
  const double cases[] = {INFINITY, -INFINITY, NAN, 1e305, -1.7e308};
  for (const double z : cases) {
    SCOPED_TRACE(z);
    const std::string text = ExplanationJson(EveryNumber(z));
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << text;
    const QJsonObject light = json["atPixel"]["lights"][0].toObject();
    ASSERT_TRUE(light["spot"].isObject()) << text;
    for (const QJsonValue& number : {json["atPixel"]["sum"][0], light["attenuation"], light["spot"]["factor"],
                                     light["terms"]["diffuse"]["factor"]}) {
      if (std::isfinite(z)) {
        EXPECT_TRUE(number.isDouble()) << text;
        EXPECT_EQ(number.toDouble(), z);
      } else {
        EXPECT_TRUE(number.isNull()) << text;
      }
    }
  }
}

// The --explain JSON names its terms by ASCII keys a program can rely on, with the German
// label beside them, and holds the explanation's own numbers under them.
TEST_F(Explain, JsonKeysAreAsciiBesideTheGermanLabels) {
  FrameRenderer& r = Renderer();
  const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9]*(\\.[A-Za-z][A-Za-z0-9]*)?$"));
  const struct {
    const char* what;
    int8_t code;
    double x, y, z;
    std::vector<const char*> keys;  // of the terms at the pixel
  } points[] = {
      {"7.6 inside the spot",
       13,
       0.5,
       0,
       0,
       {"emission", "globalAmbient", "light0", "light1", "light2.ambient", "light2.diffuse", "light2.specular"}},
      {"7.1 lit face",
       1,
       5,
       1,
       2.5,
       {"emission", "globalAmbient", "light0.ambient", "light0.diffuse", "light0.specular"}},
      {"7.1 unlit cube", 1, -5, 1, 2.5, {"currentColour"}},
      {"7.1 background", 1, 100, 100, 100, {}},
  };
  for (const auto& p : points) {
    SCOPED_TRACE(p.what);
    const QPoint pixel = p.x == 100 ? QPoint(3, 3) : r.Project(p.x, p.y, p.z);
    const TExplanation e = At(p.code, DefaultsFor(p.code), true, pixel);
    const std::string text = ExplanationJson(e);
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << text;
    // Every key, however deep, is an identifier (a dot between a light and its share).
    int keys = 0;
    std::function<void(const QJsonValue&)> walk = [&](const QJsonValue& value) {
      if (value.isArray())
        for (const QJsonValue& item : value.toArray()) walk(item);
      if (!value.isObject()) return;
      const QJsonObject object = value.toObject();
      for (auto it = object.begin(); it != object.end(); ++it) {
        EXPECT_TRUE(identifier.match(it.key()).hasMatch()) << "key \"" << it.key().toStdString() << "\"";
        ++keys;
        walk(it.value());
      }
    };
    walk(json);
    EXPECT_GT(keys, 5);
    EXPECT_EQ(json["why"].toString().toStdString(), WhySentence(e));
    if (e.what != "body") continue;
    // Under each key its term's German label and the same numbers as before.
    std::vector<std::pair<const TExplainedVertex*, QJsonObject>> vertices{{&e.atPixel, json["atPixel"].toObject()}};
    for (size_t k = 0; k < e.vertices.size(); ++k)
      vertices.emplace_back(&e.vertices[k], json["vertices"][int(k)].toObject());
    for (const auto& [v, vertex] : vertices) {
      const QJsonObject terms = vertex["terms"].toObject();
      EXPECT_EQ(terms.size(), static_cast<qsizetype>(v->terms.size())) << "one key a term";
      for (const TExplainedTerm& t : v->terms) {
        const QJsonObject term = terms[QString::fromStdString(TermKey(t))].toObject();
        EXPECT_EQ(term["label"].toString().toStdString(), TermLabel(t));
        for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(term["rgb"][ch].toDouble(), t.rgb[ch], 1e-6) << TermLabel(t);
      }
      // The lights' shares carry the same labels; a light switched off has no factors,
      // only its "off".
      for (const QJsonValue light : vertex["lights"].toArray()) {
        for (const QJsonValue share : light["terms"].toObject())
          EXPECT_TRUE(
              QString(share["label"].toString()).startsWith(QStringLiteral("Licht %1").arg(light["light"].toInt())));
        if (!light["on"].toBool()) {
          EXPECT_EQ(light.toObject().keys().join(' ').toStdString(), "light on terms")
              << "light " << light["light"].toInt();
        }
        EXPECT_EQ(light["terms"].toObject().keys() == QStringList{"off"}, !light["on"].toBool())
            << "light " << light["light"].toInt() << ": " << light["terms"].toObject().keys().join(' ').toStdString();
      }
    }
    QStringList expected;
    for (const char* key : p.keys) expected << key;
    EXPECT_EQ(json["atPixel"]["terms"].toObject().keys(), expected);
  }
}

// 7.8's teapot is wound clockwise and drawn under glFrontFace(GL_CW): seen from outside
// it shows its front.
TEST_F(Explain, TheTeapotSeenFromOutsideIsItsFront) {
  FrameRenderer& r = Renderer();
  for (const QPoint pixel : {r.Project(0, 0), r.Project(-2.5, -1, 1), r.Project(1.5, 0, 2)}) {
    const TExplanation e = At(22, Values(10, 5, 2), true, pixel);
    ASSERT_EQ(e.what, "body");
    EXPECT_EQ(e.call, "glutSolidTeapot(3)");
    EXPECT_FALSE(e.backFace) << pixel.x() << "," << pixel.y();
  }
}

// A flat triangle has the colour of its provoking vertex: at points of 7.5's flat sphere
// where the corners' colours differ, only that corner gives the pixel.
TEST_F(Explain, AFlatTriangleTakesItsProvokingVertex) {
  FrameRenderer& r = Renderer();
  int differing = 0;
  for (double y = -2.4; y <= 2.4; y += 0.6)
    for (double x = -2.4; x <= 2.4; x += 0.6) {
      if (x * x + y * y > 2.5 * 2.5) continue;
      const QPoint pixel = r.Project(-5 + x, y, std::sqrt(9 - x * x - y * y));
      const TExplanation e = At(12, DefaultsFor(12), true, pixel);
      if (e.what != "body" || !e.reconstructed) continue;
      ASSERT_FALSE(e.smooth);
      double spread = 0;
      for (const TExplainedVertex& a : e.vertices)
        for (const TExplainedVertex& b : e.vertices) spread = std::max(spread, std::abs(a.clamped[2] - b.clamped[2]));
      if (spread * 255 < 6) continue;
      ++differing;
      SCOPED_TRACE(testing::Message() << "at " << pixel.x() << "," << pixel.y());
      for (int ch = 0; ch < 3; ++ch) EXPECT_LE(std::abs(e.colour255[ch] - e.pixel[ch]), 2) << "channel " << ch;
    }
  EXPECT_GE(differing, 5) << "points where the corners differ";
}

// 7.4 shows the cone's inside, through its open base, as its back face, lit two-sided.
TEST_F(Explain, TheConesInsideIsItsBackFace) {
  FrameRenderer& r = Renderer();
  const QImage image = r.Draw(11, DefaultsFor(11));
  const QPoint inside = Find(image, r.Project(0, 0), [](Rgb p) { return p.r > p.g + 40 && p.r > 100; });
  const QPoint outside = Find(image, r.Project(0, 0), [](Rgb p) { return p.g > p.r + 40 && p.g > 100; });
  TExplanation e = At(11, DefaultsFor(11), true, inside);
  ASSERT_EQ(e.what, "body");
  EXPECT_EQ(e.call, "gluCylinder(quadric, 2, 0, 4, 100, 100)");
  EXPECT_TRUE(e.backFace);
  EXPECT_TRUE(e.twoSide);
  e = At(11, DefaultsFor(11), true, outside);
  EXPECT_FALSE(e.backFace);
}

// Text, axes and the background are named as such.
TEST_F(Explain, TextAxesAndBackgroundAreNamed) {
  FrameRenderer& r = Renderer();
  const QImage title = r.Draw(0, DefaultsFor(0));
  const QPoint letter = Find(title, r.Project(-6, 10) + QPoint(5, -5), [](Rgb p) { return p.r == 0; });
  EXPECT_EQ(At(0, DefaultsFor(0), true, letter).what, "text");
  TExplanation e = At(0, DefaultsFor(0), true, QPoint(3, 3));
  EXPECT_EQ(e.what, "background");
  EXPECT_EQ(e.call, "glClearColor(1, 1, 0.9, 1)");
  EXPECT_EQ(At(1, DefaultsFor(1), true, QPoint(3, 3)).call, "glClearColor(0, 0, 0, 1)") << "7.1 clears to black";
  ViewerState.ShowAxes = true;
  EXPECT_EQ(At(0, DefaultsFor(0), true, r.Project(2.5, 0)).what, "axis");
  EXPECT_EQ(At(0, DefaultsFor(0), false, r.Project(0, 2.5)).what, "axis");
  ViewerState.ShowAxes = false;

  // 7.6's plane drawn as lines (glPolygonMode changed to GL_LINE): a pixel on a line is
  // an edge of the body, though no filled polygon covers it; one between lines is the
  // background.
  int8_t spot = 0;
  for (const TExample& example : Examples)
    if (std::string(example.Label) == "7.6") spot = example.Code;
  CallListing = TCallListing{};
  CallListing.Enabled = true;
  r.Draw(spot, DefaultsFor(spot));
  const auto mode =
      std::find(CallListing.Lines.begin(), CallListing.Lines.end(), "glPolygonMode(GL_FRONT_AND_BACK, GL_FILL)");
  ASSERT_NE(mode, CallListing.Lines.end());
  TLineChange asLines;
  ASSERT_EQ(ChangeToLine(*mode, "glPolygonMode(GL_FRONT_AND_BACK, GL_LINE)", asLines), "");
  const size_t modeLine = static_cast<size_t>(mode - CallListing.Lines.begin());
  CallListing = TCallListing{};
  CallListing.Changes[modeLine] = asLines;
  const QImage wire = r.Draw(spot, DefaultsFor(spot));
  const auto cream = [](Rgb p) { return p.r == 255 && p.g == 255 && p.b == 230; };
  const QPoint onLine = Find(wire, r.Project(0, 0), [&](Rgb p) { return !cream(p); });
  const QPoint between = Find(wire, r.Project(0, 0), cream);
  ASSERT_NE(onLine, between);
  EXPECT_EQ(At(spot, DefaultsFor(spot), true, onLine).what, "edge");
  EXPECT_EQ(At(spot, DefaultsFor(spot), true, between).what, "background");
  EXPECT_TRUE(WhySentence(At(spot, DefaultsFor(spot), true, onLine)).find("glPolygonMode") != std::string::npos);
  CallListing = TCallListing{};

  const QImage notice = r.Draw(31, DefaultsFor(31));
  const QPoint noticeLetter = Find(notice, r.Project(-10, 0) + QPoint(8, -6), [](Rgb p) { return p.r == 0; });
  EXPECT_EQ(At(31, DefaultsFor(31), true, noticeLetter).what, "text");
}

// Explaining 7.6's plane or 7.4's cone again and again holds its memory, with the axes
// too, and with the frame drawn on screen between explanations as the Lichtrechnung
// follows it: the feedback passes draw the bodies and the axes from display lists kept by
// the cache, as Mesa's feedback mode keeps every immediate-mode vertex buffer it draws
// from (half a megabyte each), and the frames on screen fill new ones all the time.
TEST_F(Explain, ExplainingAgainAndAgainKeepsMemory) {
  FrameRenderer& r = Renderer();
  const TControlValues values = Values(0, 0, 10);
  const struct {
    int8_t code;
    bool axes, frames;
  } cases[] = {{13, false, false}, {11, false, false}, {13, true, true}, {11, true, true}, {11, true, false}};
  for (const auto& c : cases) {
    ViewerState.ShowAxes = c.axes;
    r.Draw(c.code, values);
    const QPoint at = r.Project(0, 0, 0);
    auto explain = [&](int times) {
      for (int k = 0; k < times; ++k) {
        if (c.frames) r.Draw(values);
        r.MakeCurrent();
        ExplainPixel(r.Glyphs(), r.Width(), r.Height(), values, at.x() + k, at.y(), ViewerState, r.KeptGeometry());
      }
      malloc_trim(0);
      return StatusKilobytes("RssAnon");
    };
    const long settled = explain(3);
    const long after = explain(20);
    EXPECT_LT(after - settled, 4 * 1024) << "example " << int(c.code) << (c.axes ? " with axes" : "")
                                         << (c.frames ? ", frames between" : "") << ": " << settled
                                         << " kB after 3 explanations, " << after << " kB after 20 more";
  }
  ViewerState.ShowAxes = false;
}

// Explaining changes nothing: the next frame, the viewer's state, the listing and the
// state every frame starts from are as they would have been without it.
TEST_F(Explain, ExplainingChangesNothing) {
  FrameRenderer& r = Renderer();
  CallListing.Enabled = true;
  ChooseRotation(4);
  ViewerState.RotationAngle = 33;
  ViewerState.ShowAxes = true;
  const TControlValues values = Values(20, 5, 15);
  const QImage before = r.Draw(13, values);
  const std::vector<std::string> lines = CallListing.Lines;
  const TViewerState state = ViewerState;
  ExplainPixel(r.Glyphs(), r.Width(), r.Height(), values, 320, 200);
  EXPECT_EQ(CallListing.Lines, lines);
  EXPECT_TRUE(CallListing.Enabled);
  EXPECT_EQ(CallListing.Term.kind, TLightingTerm::All);
  EXPECT_FALSE(CallListing.MarkBodies);
  EXPECT_EQ(ViewerState.RotationAngle, state.RotationAngle);
  EXPECT_EQ(ViewerState.CurrentExample, state.CurrentExample);
  GLint mode = 0;
  glGetIntegerv(GL_RENDER_MODE, &mode);
  EXPECT_EQ(mode, GL_RENDER);
  GLfloat v[4];
  glGetLightfv(GL_LIGHT1, GL_AMBIENT, v);
  EXPECT_EQ(v[0], 1.0f) << "light 1's white is back";
  glGetFloatv(GL_LIGHT_MODEL_AMBIENT, v);
  EXPECT_FLOAT_EQ(v[0], 0.2f);
  glGetMaterialfv(GL_FRONT, GL_EMISSION, v);
  EXPECT_EQ(v[0], 0.0f);
  EXPECT_EQ(r.Draw(13, values), before) << "the next frame is the same";
  CallListing = TCallListing{};
}

// A light whose attenuation divides by zero (constant, linear and quadratic all 0, put
// in before 7.6's plane): OpenGL goes on with infinity, and infinity times zero is no
// number. The explanation says so, the colour it puts together is the pixel's, the
// other terms are their own (not spoilt by that light), and the JSON stays JSON.
TEST_F(Explain, AnAttenuationThatDividesByZeroIsExplainedAsOpenGLDrawsIt) {
  FrameRenderer& r = Renderer();
  int8_t spot = 0;
  for (const TExample& example : Examples)
    if (std::string(example.Label) == "7.6") spot = example.Code;
  CallListing = TCallListing{};
  CallListing.Enabled = true;
  r.Draw(spot, DefaultsFor(spot));
  const auto mode =
      std::find(CallListing.Lines.begin(), CallListing.Lines.end(), "glPolygonMode(GL_FRONT_AND_BACK, GL_FILL)");
  ASSERT_NE(mode, CallListing.Lines.end());
  const size_t modeLine = static_cast<size_t>(mode - CallListing.Lines.begin());
  const struct {
    const char* what;
    double x, y;
    std::vector<std::string> calls;  // put in before the plane
    std::array<double, 3> emission;
  } cases[] = {
      {"inside the spot", 0, 0, {"glLightf(GL_LIGHT2, GL_CONSTANT_ATTENUATION, 0)"}, {0, 0, 0}},
      {"outside the spot", -4, 2, {"glLightf(GL_LIGHT2, GL_CONSTANT_ATTENUATION, 0)"}, {0, 0, 0}},
      {"outside the spot, with an emission",
       -4,
       2,
       {"glLightf(GL_LIGHT2, GL_CONSTANT_ATTENUATION, 0)", "glMaterialfv(GL_FRONT, GL_EMISSION, {0, 0.5, 0, 1})"},
       {0, 0.5, 0}},
      {"all three set to 0",
       0.5,
       0,
       {"glLightf(GL_LIGHT2, GL_QUADRATIC_ATTENUATION, 0)", "glLightf(GL_LIGHT2, GL_LINEAR_ATTENUATION, 0)",
        "glLightf(GL_LIGHT2, GL_CONSTANT_ATTENUATION, 0)"},
       {0, 0, 0}},
  };
  // As C writes them; the German "NaN" is a word.
  const QRegularExpression nonNumber(QStringLiteral("\\b(?:inf|nan)\\b"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CallListing = TCallListing{};
    CallListing.Changes[modeLine].before = c.calls;
    const QImage drawn = r.Draw(spot, DefaultsFor(spot));
    const QPoint pixel = r.Project(c.x, c.y, 0);
    const TExplanation e = ExplainPixel(r.Glyphs(), r.Width(), r.Height(), DefaultsFor(spot), pixel.x(), pixel.y());
    ASSERT_EQ(e.what, "body");
    const Rgb shown = PixelAt(drawn, pixel);
    EXPECT_EQ(e.pixel, (std::array<int, 3>{shown.r, shown.g, shown.b}));
    EXPECT_EQ(e.colour255, e.pixel) << "the explained colour is the picture's";
    // The other terms are what they are, not spoilt by light 2's infinity.
    const TExplainedTerm* emission = Term(e.atPixel, "Emission");
    const TExplainedTerm* global = Term(e.atPixel, "globale Umgebung");
    ASSERT_TRUE(emission && global);
    for (int ch = 0; ch < 3; ++ch) {
      EXPECT_NEAR(emission->rgb[ch], c.emission[ch], 1e-3) << "channel " << ch;
      EXPECT_NEAR(global->rgb[ch], ch == 0 ? 0.2 : 0, 1e-3) << "channel " << ch;
    }
    // Light 2's shares and the sums are infinite or no number, as OpenGL has them.
    const TExplainedTerm* ambient = Term(e.atPixel, "Licht 2: Umgebung");
    ASSERT_TRUE(ambient);
    EXPECT_FALSE(std::isfinite(ambient->rgb[0]));
    for (int ch = 0; ch < 3; ++ch) EXPECT_FALSE(std::isfinite(e.atPixel.sum[ch])) << "channel " << ch;
    const std::string why = WhySentence(e);
    EXPECT_NE(why.find("durch 0 teilt"), std::string::npos) << why;
    EXPECT_NE(why.find("unendlich \u00b7 0 keine Zahl (NaN)"), std::string::npos) << why;
    EXPECT_NE(why.find("in Rot, Gr\u00fcn und Blau eine " + std::to_string(e.pixel[0] / 255)), std::string::npos)
        << why;
    EXPECT_EQ(why.find("Emission 1"), std::string::npos) << why;

    const std::string text = ExplanationJson(e);
    EXPECT_FALSE(QString::fromStdString(text).contains(nonNumber)) << text;
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << text;
    const QJsonArray reconstructed = json["reconstructed"].toArray();
    for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(reconstructed[ch].toInt(), e.pixel[ch]);
    const QJsonObject light2 = json["atPixel"]["lights"][2].toObject();
    EXPECT_TRUE(light2["divisionByZero"].toBool()) << text;
    EXPECT_TRUE(light2["attenuation"].isNull());
  }
  CallListing = TCallListing{};
}

int main(int argc, char** argv) { return RunRenderTests(argc, argv); }
