// Examples 7.1 to 7.5 drawn with the viewer's frame routine and probed in pixels. Each
// expected colour follows from OpenGL's lighting equation (colour = emission + global
// ambient x material ambient + per light: ambient x material ambient + diffuse x
// material diffuse x max(n.L, 0) + specular x material specular x max(n.h, 0)^shininess,
// clamped to 1), worked out beside the test.
#include <cmath>
#include <functional>
#include <set>

#include "tests/render_fixture.h"

namespace {
class Example : public RendererTest {
 protected:
  FrameRenderer& R() { return Renderer(); }
  QImage Draw(int8_t example, TControlValues values) { return R().Draw(example, values); }
  QImage Draw(int8_t example, int v1, int v2, int v3) {
    TControlValues values;
    values.Wert1 = v1;
    values.Wert2 = v2;
    values.Wert3 = v3;
    return Draw(example, values);
  }
};

int Channel(double intensity) { return static_cast<int>(std::lround(std::min(1.0, intensity) * 255)); }

// Distinct colours in a square of `half` pixels around p.
int DistinctColours(const QImage& image, QPoint p, int half) {
  std::set<QRgb> colours;
  for (int y = p.y() - half; y <= p.y() + half; ++y)
    for (int x = p.x() - half; x <= p.x() + half; ++x) colours.insert(image.pixel(x, y));
  return static_cast<int>(colours.size());
}

// Rotation of v by `degrees` about `axis` (Rodrigues), as glRotatef turns it.
void Rotate(double degrees, double ax, double ay, double az, double v[3]) {
  const double n = std::sqrt(ax * ax + ay * ay + az * az);
  ax /= n, ay /= n, az /= n;
  const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
  const double dot = ax * v[0] + ay * v[1] + az * v[2];
  const double cross[3] = {ay * v[2] - az * v[1], az * v[0] - ax * v[2], ax * v[1] - ay * v[0]};
  for (int k = 0; k < 3; ++k) v[k] = v[k] * c + cross[k] * s + (k == 0 ? ax : k == 1 ? ay : az) * dot * (1 - c);
}
}  // namespace

// 7.1: on black, the left cube unlit white; the right one lit by light 0 from the viewer
// (n.L = 1 on the front face): 0.2 x 0.2 + 0.8 x 1 = 0.84, that is 214 grey.
TEST_F(Example, CubesUnlitAndLitOnBlack) {
  ViewerState.ShowAxes = true;  // erased by the example's own clear
  const QImage image = Draw(1, DefaultsFor(1));
  EXPECT_TRUE(ColourNear(image, QPoint(3, 3), kBlack, 0));
  EXPECT_TRUE(ColourNear(image, R().Project(-5, 0, 2.5), kWhite, 0));
  EXPECT_TRUE(ColourNear(image, R().Project(5, 0, 2.5), {214, 214, 214}));
  // Unrotated at rest (angle 0 about the zero axis): the corners of the front faces.
  EXPECT_TRUE(ColourNear(image, R().Project(-5 + 2.3, 2.3, 2.5), kWhite, 0));
  EXPECT_TRUE(ColourNear(image, R().Project(5 - 2.3, -2.3, 2.5), {214, 214, 214}));
  EXPECT_TRUE(ColourNear(image, R().Project(5 + 2.7, 0, 2.5), kBlack, 0));
  // The title is white now, and no black title or axis shows through.
  EXPECT_GT(CountColour(image, QRect(R().Project(-6, 10) - QPoint(2, 20), QSize(200, 26)), kWhite, 0), 100);
  EXPECT_EQ(CountColour(image, image.rect(), {255, 0, 0}, 0), 0);
  EXPECT_EQ(Draw(1, 1000, -5, 7), image) << "the values change nothing";
}

// 7.2: light 1 white, material (0, 0.5, 0), specular white, shininess 128, global ambient
// 0.2. Ambient share 0.2 x 0.5 + 1 x 0.5 = 0.6 green everywhere. A point whose normal is
// 70 degrees from +z gets 0.5 x cos 70 = 0.171 diffuse from the directional light on the
// left; on the right the point light 5 in front of the centre does not reach it
// (n . (L - P) = 5 cos 70 - 3 < 0).
TEST_F(Example, DirectionalLightReachesWhatThePointLightCannot) {
  const double s = std::sin(70 * M_PI / 180), c = std::cos(70 * M_PI / 180);
  const QImage image = Draw(2, DefaultsFor(2));
  EXPECT_TRUE(ColourNear(image, R().Project(-5, 3 * s, 3 * c), {0, Channel(0.6 + 0.5 * c), 0}, 3));
  EXPECT_TRUE(ColourNear(image, R().Project(5, 3 * s, 3 * c), {0, Channel(0.6), 0}, 2));
  // Facing the light (n.L = 1): green saturates, and the white highlight (n.h near 1)
  // adds red and blue.
  for (double x : {-5.0, 5.0}) {
    const Rgb centre = PixelAt(image, R().Project(x, 0, 3));
    EXPECT_EQ(centre.g, 255);
    EXPECT_GT(std::min(centre.r, centre.b), 220);
  }
}

// Value1 = 50 turns the directional light to (10, 0, 5): the +x side of the left sphere
// saturates green (n.L = 0.99), the -x side gets no direct light.
TEST_F(Example, Value1MovesTheLitSideTowardsPlusX) {
  const double s = std::sin(70 * M_PI / 180), c = std::cos(70 * M_PI / 180);
  const QImage image = Draw(2, 50, 0, 10);
  EXPECT_TRUE(ColourNear(image, R().Project(-5 + 3 * s, 0, 3 * c), {0, 255, 0}, 0));
  EXPECT_TRUE(ColourNear(image, R().Project(-5 - 3 * s, 0, 3 * c), {0, Channel(0.6), 0}, 2));
}

// Counts are 5 x Value3 + 50 in 32 bits: below 2 no sphere, above 256 drawn with 256.
TEST_F(Example, SphereCountsAreBounded) {
  const struct {
    int value3;
    bool drawn;
  } cases[] = {{-10, false},    {-9, true},          {41, true},          {42, true},
               {1000000, true}, {2147483647, false}, {-2147483648, false}};
  for (const auto& c : cases) {
    const QImage image = Draw(2, 0, 0, c.value3);
    const Rgb centre = PixelAt(image, R().Project(-5, 0, 3));
    EXPECT_EQ(centre.b != 230, c.drawn) << "Value3 = " << c.value3;
    EXPECT_EQ(GLErrorNow(), static_cast<unsigned>(GL_NO_ERROR));
  }
  // 7.5 divides its spheres into Value3 + 10: any count above 256 draws the very
  // picture of 256, which differs from that of 255.
  const QImage at256 = Draw(12, 0, 0, 246);
  EXPECT_EQ(Draw(12, 0, 0, 290), at256) << "300 slices and stacks are drawn as 256";
  EXPECT_EQ(Draw(12, 0, 0, 1000000), at256);
  EXPECT_NE(Draw(12, 0, 0, 245), at256) << "255 is not capped";
}

// 7.3: the light sits inside its grey marker, so the marker gets only the ambient share:
// 0.2 x 0.5 + 1 x 0.5 = 0.6, an even 153 grey, wherever the light is.
TEST_F(Example, MarkerFollowsTheEllipse) {
  const struct {
    float angle;
    int v1, v2;
    double x, y;
  } cases[] = {{0, 0, 0, 6, 0},   {90, 0, 0, 0, 4},   {180, 0, 0, -6, 0}, {270, 0, 0, 0, -4},
               {0, -60, 0, 0, 0}, {0, -70, 0, -1, 0}, {0, 5, 0, 6.5, 0},  {90, 0, -30, 0, 1}};
  ViewerState.Rotating = true;
  for (const auto& c : cases) {
    ViewerState.RotationAngle = c.angle;
    const QImage image = Draw(3, c.v1, c.v2, 10);
    const QPoint marker = R().Project(c.x, c.y, 10);
    SCOPED_TRACE(testing::Message() << "angle " << c.angle << " Value1 " << c.v1 << " Value2 " << c.v2);
    EXPECT_TRUE(ColourNear(image, marker, {153, 153, 153}, 1));
    EXPECT_TRUE(ColourNear(image, marker + QPoint(2, 1), {153, 153, 153}, 1)) << "an even grey";
  }
}

// 7.4: at angle a the light and its grey marker stand at (5 cos a, 5 sin a, 2); the cone
// shows its dark green outside and, through the open base, its dark red inside.
TEST_F(Example, LightCirclesTheTwoColouredCone) {
  ViewerState.Rotating = true;
  for (float angle : {0.0f, 180.0f, 270.0f, 360.0f + 45.0f}) {
    ViewerState.RotationAngle = angle;
    const QImage image = Draw(11, DefaultsFor(11));
    const double a = angle * M_PI / 180;
    EXPECT_TRUE(ColourNear(image, R().Project(5 * std::cos(a), 5 * std::sin(a), 2), {153, 153, 153}, 1))
        << "angle " << angle;
  }
  // The cone's local frame: turned 220 degrees about (1, 1, 1) after a shift of 2 along x.
  auto world = [](double x, double y, double z) {
    double v[3] = {x + 2, y, z};
    Rotate(220, 1, 1, 1, v);
    return std::array<double, 3>{v[0], v[1], v[2]};
  };
  ViewerState.RotationAngle = 0;
  const QImage image = Draw(11, DefaultsFor(11));
  // Half-way up, on the side whose outward normal (4 cos p, 4 sin p, 2) faces the viewer
  // most; the light's ambient alone gives 0.6 of the material's colour.
  int bestOutside = 0;
  double bestZ = -2;
  for (int k = 0; k < 36; ++k) {
    const double p = k * M_PI / 18;
    const auto base = world(0, 0, 0);
    const auto tip = world(4 * std::cos(p), 4 * std::sin(p), 2);
    const double nz = (tip[2] - base[2]) / std::sqrt(16 + 4);
    if (nz > bestZ) bestZ = nz, bestOutside = k;
  }
  const double p = bestOutside * M_PI / 18;
  const auto outside = world(std::cos(p), std::sin(p), 2);
  const Rgb green = PixelAt(image, R().Project(outside[0], outside[1], outside[2]));
  EXPECT_GE(green.g, 153 - 2);
  EXPECT_EQ(green.r, green.b) << "only white highlights add red and blue";
  EXPECT_GT(green.g, green.r + 60);
  // Looking into the open base: the inside, lit from the back side, in dark red.
  const auto baseCentre = world(0, 0, 0.2);
  const Rgb red = PixelAt(image, R().Project(baseCentre[0], baseCentre[1], baseCentre[2]));
  EXPECT_GE(red.r, 153 - 2);
  EXPECT_EQ(red.g, red.b);
  EXPECT_GT(red.r, red.g + 60);
}

// 7.5: the same sphere flat (one colour per facet) and smooth (a gradient); the light is
// set before the rotation, so it keeps its place while the spheres turn.
TEST_F(Example, FlatAndSmoothSpheresUnderALightThatStaysPut) {
  const QImage image = Draw(12, DefaultsFor(12));
  // Towards the light at (5, 5, 5) from each centre, away from the highlight.
  const int flat = DistinctColours(image, R().Project(-5 + 1.2, 1.2, 2.5), 20);
  const int smooth = DistinctColours(image, R().Project(5 + 1.2, 1.2, 2.5), 20);
  EXPECT_LT(flat, 30);
  EXPECT_GT(smooth, 4 * flat);

  // 20 slices about the sphere's axis z: a turn of 90 degrees about z maps the mesh onto
  // itself, so with the light fixed the picture must not change; a light that turned
  // with the sphere would move the highlight from upper right to upper left.
  ViewerState.Rotating = true;
  ViewerState.RotationAxis[2] = 1;
  ViewerState.RotationAngle = 90;
  const QImage turned = Draw(12, DefaultsFor(12));
  int differing = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const Rgb a = PixelAt(image, {x, y}), b = PixelAt(turned, {x, y});
      if (std::abs(a.r - b.r) > 2 || std::abs(a.g - b.g) > 2 || std::abs(a.b - b.b) > 2) ++differing;
    }
  EXPECT_LT(differing, 40);
}

// The light stands at (5 + 0.5 Value1, 5 + 0.5 Value2, 5) from each centre. Only the
// white highlight has green in it (the material is purple), so the greenest pixel of
// the smooth sphere shows where it is: up and right at rest, straight up when Value1
// takes the x offset away, straight right when Value2 takes the y offset away.
TEST_F(Example, Value1MovesTheLightAlongXAndValue2AlongY) {
  const struct {
    int v1, v2;
    bool right, up;
  } cases[] = {{0, 0, true, true}, {-10, 0, false, true}, {0, -10, true, false}};
  for (const auto& c : cases) {
    const QImage image = Draw(12, c.v1, c.v2, 10);
    const QPoint centre = R().Project(5, 0, 3);
    QPoint greenest = centre;
    for (int y = centre.y() - 40; y <= centre.y() + 40; ++y)
      for (int x = centre.x() - 40; x <= centre.x() + 40; ++x) {
        const Rgb p = PixelAt(image, {x, y});
        if (p.r == p.b && p.g > PixelAt(image, greenest).g) greenest = {x, y};  // on the sphere, red = blue
      }
    SCOPED_TRACE(testing::Message() << "Value1 " << c.v1 << ", Value2 " << c.v2 << ": highlight at "
                                    << greenest.x() - centre.x() << ", " << centre.y() - greenest.y());
    EXPECT_GT(PixelAt(image, greenest).g, 40) << "a highlight shows";
    EXPECT_EQ(greenest.x() - centre.x() > 8, c.right);
    EXPECT_EQ(centre.y() - greenest.y() > 8, c.up);
    if (!c.right) {
      EXPECT_LE(std::abs(greenest.x() - centre.x()), 3);
    }
    if (!c.up) {
      EXPECT_LE(std::abs(greenest.y() - centre.y()), 3);
    }
  }
}

// 7.6: inside the 15-degree cone the spot adds light 2's white ambient to the global 0.2
// on the red material (1.2, clamped: full red); the diffuse share is negligible since the
// normals are 0.00125 long; outside only the global ambient 0.2 is left (51 red).
TEST_F(Example, SpotlightDiscOnThePlane) {
  const Rgb full{255, 0, 0}, dark{51, 0, 0};
  const QImage image = Draw(13, DefaultsFor(13));
  EXPECT_TRUE(ColourNear(image, R().Project(0, 0), full));
  EXPECT_TRUE(ColourNear(image, R().Project(0.6, 0), full)) << "the disc's radius is 3 tan 15 = 0.80";
  EXPECT_TRUE(ColourNear(image, R().Project(0, -0.6), full));
  EXPECT_TRUE(ColourNear(image, R().Project(1.0, 0), dark));
  EXPECT_TRUE(ColourNear(image, R().Project(-4.5, 2), dark));
  const int disc = CountColour(image, image.rect(), full);

  // Value1 = 20 tilts the beam by 45 degrees: its axis meets the plane at x = 3, and the
  // cone reaches from x = 3 tan 30 = 1.73 to beyond the plane's edge.
  const QImage tilted = Draw(13, 20, 0, 10);
  EXPECT_TRUE(ColourNear(tilted, R().Project(3, 0), full));
  EXPECT_TRUE(ColourNear(tilted, R().Project(2, 0), full));
  EXPECT_TRUE(ColourNear(tilted, R().Project(1.4, 0), dark));
  EXPECT_TRUE(ColourNear(tilted, R().Project(0, 0), dark));

  // Value3 = 35 puts the light above the upper edge: half the disc falls off the plane.
  const QImage edge = Draw(13, 0, 0, 35);
  EXPECT_TRUE(ColourNear(edge, R().Project(0, 2.3), full));
  EXPECT_TRUE(ColourNear(edge, R().Project(0, 2.8), kCream));
  const double share = double(CountColour(edge, edge.rect(), full)) / disc;
  EXPECT_NEAR(share, 0.5, 0.1);

  // Value2 = -40 puts the light under the plane, pointing away: no spot at all.
  const QImage below = Draw(13, 0, -40, 10);
  EXPECT_EQ(CountColour(below, below.rect(), full), 0);
  EXPECT_TRUE(ColourNear(below, R().Project(0, 0), dark));
}

namespace {
// One colour channel of a lit vertex: global ambient and the light's ambient on the
// material's ambient, the light's diffuse on the material's diffuse by n.L.
int Lit(double globalAmbient, double lightAmbient, double materialAmbient, double lightDiffuse, double materialDiffuse,
        double nDotL) {
  return Channel(globalAmbient * materialAmbient + lightAmbient * materialAmbient +
                 lightDiffuse * materialDiffuse * std::max(0.0, nDotL));
}
}  // namespace

// 7.7: the left ellipsoids at the mesh vertex whose normal n is 72 degrees from +z
// towards +x (the 50 stacks are 3.6 degrees apart), on the equator where the scale
// along y leaves n as it is; global ambient black. The lower one under the directional
// light along -z: n.L = cos 72. The upper one under the point light at (0, 0, 15):
// n.L = n . (L - P) / |L - P|, larger, as the light stands to the right of the body.
// n.h stays below 0.5 for both, so the highlight (to the power 128) adds nothing.
TEST_F(Example, BodyColoursFollowMaterialAndLight) {
  const double c = std::cos(72 * M_PI / 180), s = std::sin(72 * M_PI / 180);
  const double P[3] = {-6 + 1.5 * s, 3, 1.5 * c};
  const double L[3] = {-P[0], -P[1], 15 - P[2]};
  const double upperNDotL = (s * L[0] + c * L[2]) / std::sqrt(L[0] * L[0] + L[1] * L[1] + L[2] * L[2]);
  const QPoint lower = R().Project(P[0], -3, P[2]), upper = R().Project(P[0], 3, P[2]);
  const struct {
    int material, light;
    std::function<Rgb(double nDotL)> colour;
  } cases[] = {
      {1, 0,
       [](double d) {
         return Rgb{Lit(0, 1, 0.5, 1, 1, d), 0, 0};
       }},  // red under white
      {0, 3,
       [](double d) {
         return Rgb{0, 0, Lit(0, 0.5, 0.3, 1, 0.5, d)};
       }},  // grey under blue
      {2, 2,
       [](double d) {
         return Rgb{0, Lit(0, 0.5, 0.5, 1, 1, d), 0};
       }},  // green under green
      {3, 1,
       [](double) {
         return Rgb{0, 0, 0};
       }},  // blue under red
      {0, 0,
       [](double d) {
         const int g = Lit(0, 1, 0.3, 1, 0.5, d);
         return Rgb{g, g, g};
       }},
      {4, 9,
       [](double d) {
         const int g = Lit(0, 1, 0.3, 1, 0.5, d);
         return Rgb{g, g, g};
       }},  // kept
  };
  for (const auto& k : cases) {
    const QImage image = Draw(21, k.material, k.light, 0);
    SCOPED_TRACE(testing::Message() << "Value1 " << k.material << ", Value2 " << k.light);
    EXPECT_TRUE(ColourNear(image, lower, k.colour(c))) << "lower row, directional light";
    EXPECT_TRUE(ColourNear(image, upper, k.colour(upperNDotL), 3)) << "upper row, point light";
  }
}

// The material vectors are shared: 7.9's chrome (ambient 0.25, diffuse 0.4) stays in
// them when 7.7 is shown with a Value1 outside 0..3.
TEST_F(Example, ChromeFromExample79ShowsInExample77) {
  const double c = std::cos(72 * M_PI / 180), s = std::sin(72 * M_PI / 180);
  Draw(23, 5, 0, 0);
  const QImage image = Draw(21, 4, 0, 0);
  const int grey = Lit(0, 1, 0.25, 1, 0.4, c);
  EXPECT_TRUE(ColourNear(image, R().Project(-6 + 1.5 * s, -3, 1.5 * c), {grey, grey, grey}));
}

// 7.8: the front ambient tracks the colour mixed from Value1 (red), Value2 (green) and
// Value3 (blue) in tenths. 10 in one of them gives an ambient of 1 in that channel:
// global 0.2 + light 1's ambient 1 make 1.2, so every visible point is full in it,
// while the other two get the same grey diffuse and white highlight. With all zeros
// the ambient is black and the sides turned away from the light (5, 5, 5) are black.
TEST_F(Example, TeapotAmbientTracksTheMixedColour) {
  const QPoint topLeft = R().Project(-5, 3.5), bottomRight = R().Project(5, -3);
  const QRect teapot(topLeft, bottomRight);
  for (int channel = 0; channel < 3; ++channel) {
    int values[3] = {0, 0, 0};
    values[channel] = 10;
    const QImage image = Draw(22, values[0], values[1], values[2]);
    int body = 0, wrong = 0;
    for (int y = teapot.top(); y <= teapot.bottom(); ++y)
      for (int x = teapot.left(); x <= teapot.right(); ++x) {
        const Rgb p = PixelAt(image, {x, y});
        if (p.r == 255 && p.g == 255 && p.b == 230) continue;  // background
        ++body;
        const int rgb[3] = {p.r, p.g, p.b};
        if (rgb[channel] != 255 || rgb[(channel + 1) % 3] != rgb[(channel + 2) % 3]) ++wrong;
      }
    SCOPED_TRACE(testing::Message() << "Value" << channel + 1 << " = 10");
    EXPECT_GT(body, 5000);
    EXPECT_EQ(wrong, 0);
  }

  const QImage plain = Draw(22, 0, 0, 0);
  EXPECT_GT(CountColour(plain, teapot, kBlack, 0), 200);
  EXPECT_EQ(CountColour(plain, teapot, {255, 0, 0}, 0), 0);
}

// 7.9: the sphere's point facing the viewer under light 1 from (5, 5, 5): n.L = 1/sqrt 3;
// the ambient share is the material's ambient x (1 + 0.2); the highlight is negligible
// there (n.h = 0.89, raised to 51.2 or 32).
TEST_F(Example, GoldAgainstBlackPlastic) {
  const double nDotL = 1 / std::sqrt(3.0);
  const QPoint probe = R().Project(-8, 3, 3);
  const QImage gold = Draw(23, 0, 0, 0);
  EXPECT_TRUE(ColourNear(
      gold, probe,
      {Lit(0.2, 1, 0.247, 1, 0.752, nDotL), Lit(0.2, 1, 0.2, 1, 0.61, nDotL), Lit(0.2, 1, 0.075, 1, 0.226, nDotL)}, 3));
  const QImage plastic = Draw(23, 6, 0, 0);
  const Rgb dark = PixelAt(plastic, probe);
  EXPECT_LE(std::max({dark.r, dark.g, dark.b}), 6);
  EXPECT_EQ(dark.r, dark.b);
  // 7 is no material: black plastic stays.
  EXPECT_EQ(Draw(23, 7, 0, 0), plastic);
}

int main(int argc, char** argv) { return RunRenderTests(argc, argv); }
