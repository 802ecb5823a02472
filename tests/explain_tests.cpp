// Why a pixel has its colour: the lighting equation taken apart at points of every
// example, in both projections, put together again and compared with the pixel; the
// terms where the lessons fix their numbers; and that explaining changes nothing.
#include <algorithm>
#include <cmath>
#include <functional>
#include <malloc.h>

#include "core/call_listing.h"
#include "core/explain.h"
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
  QImage picture;
};

const TExplainedTerm* Term(const TExplainedVertex& v, const std::string& name) {
  for (const TExplainedTerm& t : v.terms)
    if (t.name == name) return &t;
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
      SCOPED_TRACE(testing::Message() << p.what << (perspective ? ", perspective" : ", parallel, bodies kept") << " at ("
                                      << pixel.x() << ", " << pixel.y() << ")");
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
            EXPECT_NEAR(product, t.rgb[ch], 1e-3) << t.name << ", channel " << ch;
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
  const QImage notice = r.Draw(31, DefaultsFor(31));
  const QPoint noticeLetter = Find(notice, r.Project(-10, 0) + QPoint(8, -6), [](Rgb p) { return p.r == 0; });
  EXPECT_EQ(At(31, DefaultsFor(31), true, noticeLetter).what, "text");
}

// Explaining 7.6's plane or 7.4's cone again and again holds its memory: the feedback
// passes draw them from display lists kept by the cache, as Mesa's feedback mode leaks
// on long immediate-mode strips.
TEST_F(Explain, ExplainingAgainAndAgainKeepsMemory) {
  FrameRenderer& r = Renderer();
  const TControlValues values = Values(0, 0, 10);
  for (int8_t code : {int8_t{13}, int8_t{11}}) {
    r.Draw(code, values);
    const QPoint at = r.Project(0, 0, 0);
    auto explain = [&](int times) {
      for (int k = 0; k < times; ++k)
        ExplainPixel(r.Glyphs(), r.Width(), r.Height(), values, at.x() + k, at.y(), ViewerState, r.KeptGeometry());
      malloc_trim(0);
      return StatusKilobytes("RssAnon");
    };
    const long settled = explain(3);
    const long after = explain(20);
    EXPECT_LT(after - settled, 4 * 1024) << "example " << int(code) << ": " << settled << " kB after 3 explanations, "
                                         << after << " kB after 20 more";
  }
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

int main(int argc, char** argv) { return RunRenderTests(argc, argv); }
