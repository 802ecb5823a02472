// The listing of a frame's OpenGL calls: for a table of examples and values, the calls
// each example makes, with the values its formulas give, in its order; and recording
// changes no pixel.
#include <array>
#include <charconv>
#include <cmath>
#include <functional>

#include "core/call_listing.h"
#include "core/geometry_cache.h"
#include "examples/recorded_gl.h"
#include "tests/render_fixture.h"

namespace {
// A number as the listing writes it: the shortest text that reads back as the same single.
std::string F(long double value) {
  // The buffer is ample for the shortest text of a single: a long one such as -1.1754944e-38 takes
  // 14 characters.
  char text[32];
  // The cast rounds to single before the digits are chosen; formatting the long double itself
  // would write digits OpenGL's floats do not hold. Whole values get no decimal point, so 5
  // becomes "5", as in glutSolidCube(5).
  const auto [end, ec] = std::to_chars(text, text + sizeof text, static_cast<float>(value));
  // to_chars writes no terminating null, so the string is built from the two pointers.
  return std::string(text, end);
}
// Four numbers in braces, as a vector argument stands in a listed line: V(2, -1, 5, 0) gives "{2,
// -1, 5, 0}".
std::string V(long double a, long double b, long double c, long double d) {
  return "{" + F(a) + ", " + F(b) + ", " + F(c) + ", " + F(d) + "}";
}

// The surface point is (u, v, 0) itself; the parameters are ignored, so this function suits a test
// of the listed text, not one of sizes.
void FlatPoint(const float* /*params*/, int /*count*/, float u, float v, float& x, float& y, float& z) {
  x = u, y = v, z = 0;
}

// A plane of params[0] x params[1], centred.
void SizedPoint(const float* params, int /*count*/, float u, float v, float& x, float& y, float& z) {
  // With params[0] = 10, u = 0 gives x = -5 and u = 1 gives x = 5.
  x = (u - 0.5f) * params[0], y = (v - 0.5f) * params[1], z = 0;
}

// The tests work on the global CallListing, which this fixture switches on before each test and
// puts back after it.
class Listing : public RendererTest {
 protected:
  void SetUp() override {
    RendererTest::SetUp();
    CallListing.Enabled = true;
  }
  // Replacing the whole object resets Enabled, Active and Lines together, so a test that changed
  // them or failed halfway hands nothing on to the next.
  void TearDown() override { CallListing = TCallListing{}; }

  // Draws one frame of example `code` with v1, v2, v3 as Value1 to Value3 and returns a copy of
  // the lines, which a later frame cannot change. The picture is dropped. All of CallListing.Lines
  // comes back, including what stood there before if the frame did not touch it.
  std::vector<std::string> Record(int8_t code, int32_t v1, int32_t v2, int32_t v3) {
    TControlValues values;
    values.Wert1 = v1, values.Wert2 = v2, values.Wert3 = v3;
    Renderer().Draw(code, values);
    return CallListing.Lines;
  }
};

// Every expected line appears, in this order (other lines may stand between them).
::testing::AssertionResult HoldsInOrder(const std::vector<std::string>& listing,
                                        const std::vector<std::string>& expected) {
  // The position in the listing is kept from one expected line to the next and moves forward only,
  // so a line that stands too early counts as missing.
  size_t at = 0;
  for (const std::string& line : expected) {
    while (at < listing.size() && listing[at] != line) ++at;
    // The end was reached without a match: the line is absent, or stands only before the previous
    // match. The message carries the whole listing, to tell the two apart.
    if (at == listing.size()) {
      std::string all;
      for (const std::string& l : listing) all += "\n  " + l;
      return ::testing::AssertionFailure() << "missing, or out of order: " << line << "\nlisting:" << all;
    }
    // Steps past the matched line, so that one listed call cannot answer for two equal expected
    // ones. The case "counts above 256" names the same sphere twice and therefore needs two draws.
    ++at;
  }
  return ::testing::AssertionSuccess();
}
}  // namespace

TEST_F(Listing, HoldsTheCallsOfEachExampleWithTheValuesTheyImply) {
  // The expected values are worked out in long double and rounded to single once, in F.
  const long double pi = 3.141592653589793238462643383279502884L;
  // 7.3 at 60 degrees about z with Value1 = 10 and Value2 = -10: half axes 7 and 3.
  const long double a60 = pi * 60 / 180;
  // At 60 degrees this is x = 0.5 * 7 = 3.5 and y = 0.866 * 3, about 2.598; the last component 1
  // makes the light positional.
  const std::string orbit = V(std::cos(a60) * 7, std::sin(a60) * 3, 10, 1);
  // The expected numbers follow from v1 to v3. In the first 7.2 case 0.2 * 10 = 2 and 0.2 * -5 =
  // -1 place the light, and 5 * 41 + 50 = 255 slices stay just below the cap; the next case has 5
  // * 42 + 50 = 260, drawn as 256. In 7.5, 0.5 * -4 + 5 = 3, 0.5 * 3 + 5 = 6.5 and 20 + 10 = 30.
  const struct {
    const char* what;
    // The code Draw takes, not the digit in the title: 7.4 has code 11 and 7.7 has code 21.
    int8_t code;
    int32_t v1, v2, v3;
    float angle;  // about z
    std::vector<std::string> expected;
  } cases[] = {
      {"7.1: unlit, then lit by light 0",
       1,
       0,
       0,
       10,
       0,
       {"glClearColor(0, 0, 0, 1)", "glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT)", "glColor4f(1, 1, 1, 1)",
        "glDisable(GL_LIGHTING)", "glDisable(GL_LIGHT0)", "glPushMatrix()", "glTranslatef(-5, 0, 0)",
        "glRotatef(0, 0, 0, 1)", "glutSolidCube(5)", "glPopMatrix()", "glEnable(GL_LIGHTING)", "glEnable(GL_LIGHT0)",
        "glPushMatrix()", "glTranslatef(5, 0, 0)", "glutSolidCube(5)", "glPopMatrix()"}},
      {"7.2: light at (0.2 Value1, 0.2 Value2, 5), w 0 then 1; 5 Value3 + 50 slices",
       2,
       10,
       -5,
       41,
       0,
       {"glDisable(GL_LIGHT0)", "glEnable(GL_LIGHT1)", "glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, {0, 0.5, 0, 1})",
        "glMaterialfv(GL_FRONT, GL_SPECULAR, {1, 1, 1, 1})", "glMaterialf(GL_FRONT, GL_SHININESS, 128)",
        "glTranslatef(-5, 0, 0)", "glLightfv(GL_LIGHT1, GL_POSITION, {2, -1, 5, 0})", "glutSolidSphere(3, 255, 255)",
        "glTranslatef(5, 0, 0)", "glLightfv(GL_LIGHT1, GL_POSITION, {2, -1, 5, 1})", "glutSolidSphere(3, 255, 255)"}},
      {"7.2: counts above 256 are drawn as 256",
       2,
       0,
       0,
       42,
       0,
       {"glutSolidSphere(3, 256, 256)", "glutSolidSphere(3, 256, 256)"}},
      {"7.3: the light on the ellipse, its marker, the box turned back",
       3,
       10,
       -10,
       10,
       60,
       {"glDisable(GL_LIGHT0)", "glEnable(GL_LIGHT1)", "glPushMatrix()",
        "glLightfv(GL_LIGHT1, GL_POSITION, " + orbit + ")", "glutSolidSphere(0.2, 10, 10)", "glPopMatrix()",
        "glRotatef(-50, 1, 1, 1)", "glutSolidCube(4)"}},
      {"7.4: two-sided lighting, the cone",
       11,
       0,
       0,
       10,
       0,
       {"glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 1)", "glMaterialfv(GL_BACK, GL_AMBIENT_AND_DIFFUSE, {0.5, 0, 0, 1})",
        "glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 80)", "glLightfv(GL_LIGHT1, GL_POSITION, {5, 0, 2, 1})",
        "glRotatef(220, 1, 1, 1)", "glTranslatef(2, 0, 0)", "gluCylinder(quadric, 2, 0, 4, 100, 100)"}},
      {"7.5: flat, then smooth; light at (0.5 Value1 + 5, 0.5 Value2 + 5, 5); Value3 + 10 slices",
       12,
       -4,
       3,
       20,
       0,
       {"glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, {0.5, 0, 0.5, 1})", "glShadeModel(GL_FLAT)",
        "glTranslatef(-5, 0, 0)", "glLightfv(GL_LIGHT1, GL_POSITION, {3, 6.5, 5, 1})", "glutSolidSphere(3, 30, 30)",
        "glShadeModel(GL_SMOOTH)", "glTranslatef(5, 0, 0)", "glLightfv(GL_LIGHT1, GL_POSITION, {3, 6.5, 5, 1})",
        "glutSolidSphere(3, 30, 30)"}},
      {"7.6: the spot tilted by Value1 = 20, raised by Value2, moved along y by Value3",
       13,
       20,
       10,
       30,
       0,
       {"glDisable(GL_LIGHT0)", "glDisable(GL_LIGHT1)", "glEnable(GL_LIGHT2)",
        "glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, {1, 0, 0, 1})",
        "glLightfv(GL_LIGHT2, GL_AMBIENT, {1, 1, 1, 1})", "glLightfv(GL_LIGHT2, GL_DIFFUSE, {1, 1, 1, 1})",
        "glLightfv(GL_LIGHT2, GL_POSITION, {0, 2, 4, 1})", "glLightfv(GL_LIGHT2, GL_SPOT_DIRECTION, {1, 0, -1, 1})",
        "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)", "glLightf(GL_LIGHT2, GL_SPOT_EXPONENT, 0)",
        "glPolygonMode(GL_FRONT_AND_BACK, GL_FILL)", "glEnable(GL_LIGHTING)",
        "DrawSurfaceMesh(200, 200, {10, 5}, 2, PlanePoint)"}},
      {"7.7: red material under blue lights; upper row positional, lower row directional",
       21,
       1,
       3,
       0,
       0,
       {"glMaterialfv(GL_FRONT, GL_AMBIENT, {0.5, 0, 0, 1})",
        "glMaterialfv(GL_FRONT, GL_DIFFUSE, {1, 0, 0, 1})",
        "glMaterialfv(GL_FRONT, GL_SPECULAR, {1, 1, 1, 1})",
        "glMaterialf(GL_FRONT, GL_SHININESS, 128)",
        "glLightfv(GL_LIGHT1, GL_AMBIENT, {0, 0, 0.5, 1})",
        "glLightfv(GL_LIGHT1, GL_DIFFUSE, {0, 0, 1, 1})",
        "glLightfv(GL_LIGHT1, GL_POSITION, {0, 0, 15, 0})",
        "glLightfv(GL_LIGHT2, GL_SPECULAR, {1, 1, 1, 1})",
        "glLightfv(GL_LIGHT2, GL_POSITION, {0, 0, 15, 1})",
        "glLightModelfv(GL_LIGHT_MODEL_AMBIENT, {0, 0, 0, 1})",
        "glEnable(GL_LIGHT2)",
        "glDisable(GL_LIGHT1)",
        "glTranslatef(-6, 3, 0)",
        "glScalef(1, 1.5, 1)",
        "glutSolidSphere(1.5, 50, 50)",
        "glEnable(GL_LIGHT1)",
        "glDisable(GL_LIGHT2)",
        "glTranslatef(-6, -3, 0)",
        "glTranslatef(0, 3, 0)",
        "glutSolidCube(3)",
        "glTranslatef(6, -3, 0)",
        "glutSolidTorus(0.5, 1.5, 50, 50)"}},
      {"7.8: the colour mixed in tenths, tracked by the front ambient",
       22,
       3,
       5,
       7,
       0,
       {"glEnable(GL_LIGHT1)", "glColor3f(" + F(0.1L * 3) + ", " + F(0.1L * 5) + ", " + F(0.1L * 7) + ")",
        "glColorMaterial(GL_FRONT, GL_AMBIENT)", "glEnable(GL_COLOR_MATERIAL)", "glFrontFace(GL_CW)",
        "glutSolidTeapot(3)", "glDisable(GL_COLOR_MATERIAL)"}},
  };
  for (const auto& c : cases) {
    ViewerState.RotationAxis[2] = 1;  // the rotation about z, at rest or turned
    // ViewerState outlives the case, so the angle is set each time; otherwise 7.3's 60 degrees
    // would still turn 7.4.
    ViewerState.RotationAngle = c.angle;
    // EXPECT, not ASSERT: a failing example does not keep the later ones from being checked.
    EXPECT_TRUE(HoldsInOrder(Record(c.code, c.v1, c.v2, c.v3), c.expected)) << c.what;
  }
}

// 7.9's seven materials, each with its ambient, diffuse, specular and shininess.
TEST_F(Listing, Example79ListsTheChosenMaterial) {
  // The position in the table is the Value1 that chooses the material, so the rows must keep their
  // order.
  const struct {
    float ambient[3], diffuse[3], specular[3], shininess;
  } materials[7] = {
      {{0.247f, 0.2f, 0.075f}, {0.752f, 0.61f, 0.226f}, {0.628f, 0.556f, 0.366f}, 51.2f},     // Gold
      {{0.192f, 0.192f, 0.192f}, {0.508f, 0.508f, 0.508f}, {0.508f, 0.508f, 0.508f}, 51.2f},  // Silber
      {{0.213f, 0.128f, 0.054f}, {0.714f, 0.428f, 0.181f}, {0.394f, 0.272f, 0.167f}, 25.6f},  // Bronze
      {{0.329f, 0.224f, 0.027f}, {0.78f, 0.569f, 0.114f}, {0.992f, 0.941f, 0.808f}, 27.9f},   // Messing
      {{0.191f, 0.074f, 0.023f}, {0.704f, 0.27f, 0.083f}, {0.257f, 0.138f, 0.086f}, 12.8f},   // Kupfer
      {{0.25f, 0.25f, 0.25f}, {0.4f, 0.4f, 0.4f}, {0.775f, 0.775f, 0.775f}, 76.8f},           // Chrom
      {{0, 0, 0}, {0.01f, 0.01f, 0.01f}, {0.5f, 0.5f, 0.5f}, 32},                             // Schwarzes Plastik
  };
  for (int k = 0; k < 7; ++k) {
    const auto& m = materials[k];
    // The table holds three components per colour; the fourth, alpha 1, is added here. The lines
    // after the material check that it is used for a sphere, a cube and a torus side by side, at x
    // = -8, 0 and 8.
    const std::vector<std::string> expected = {
        "glDisable(GL_LIGHT0)",
        "glMaterialfv(GL_FRONT, GL_AMBIENT, " + V(m.ambient[0], m.ambient[1], m.ambient[2], 1) + ")",
        "glMaterialfv(GL_FRONT, GL_DIFFUSE, " + V(m.diffuse[0], m.diffuse[1], m.diffuse[2], 1) + ")",
        "glMaterialfv(GL_FRONT, GL_SPECULAR, " + V(m.specular[0], m.specular[1], m.specular[2], 1) + ")",
        "glMaterialf(GL_FRONT, GL_SHININESS, " + F(m.shininess) + ")",
        "glEnable(GL_LIGHT1)",
        "glDisable(GL_LIGHT2)",
        "glTranslatef(-8, 3, 0)",
        "glutSolidSphere(3, 50, 50)",
        "glTranslatef(0, 3, 0)",
        "glutSolidCube(5)",
        "glTranslatef(8, 3, 0)",
        "glutSolidTorus(1, 2.5, 50, 50)"};
    EXPECT_TRUE(HoldsInOrder(Record(23, k, 0, 0), expected)) << "Value1 = " << k;
  }
  // 7 is no material: the listing keeps passing black plastic's.
  EXPECT_TRUE(HoldsInOrder(Record(23, 7, 0, 0), {"glMaterialf(GL_FRONT, GL_SHININESS, 32)"}));
}

TEST_F(Listing, OnlyTheExamplesOwnCallsAndNothingWhenOff) {
  EXPECT_TRUE(Record(0, 0, 0, 10).empty()) << "no example: the title is not listed";
  EXPECT_TRUE(Record(31, 0, 0, 0).empty()) << "7.10 only writes text";
  // With the axes switched on, a listed line naming GL_LINES would mean that drawing beyond the
  // example's own calls was recorded.
  ViewerState.ShowAxes = true;
  for (const std::string& line : Record(2, 0, 0, 10)) EXPECT_EQ(line.find("GL_LINES"), std::string::npos) << line;
  CallListing.Enabled = false;
  // A marker rather than an empty list: it shows that a frame drawn with recording off neither
  // adds lines nor clears those there.
  CallListing.Lines = {"left over"};
  Record(13, 0, 0, 10);
  EXPECT_EQ(CallListing.Lines, std::vector<std::string>{"left over"}) << "recording off adds nothing";
}

// A surface lists its u steps before its v steps, as the call takes them.
TEST_F(Listing, ASurfaceListsItsUAndVStepsInTheirOrder) {
  // Mesh is called here without Draw, so the test itself makes the context current and, below,
  // switches Active on and off.
  Renderer().MakeCurrent();
  const float size[2] = {10, 5};
  CallListing.Lines.clear();
  CallListing.Active = true;
  // The two step counts differ, so a listing that swapped them would fail.
  recorded_gl::Mesh(3, 7, size, 2, FlatPoint, "FlatPoint");
  CallListing.Active = false;
  EXPECT_EQ(CallListing.Lines, std::vector<std::string>{"DrawSurfaceMesh(3, 7, {10, 5}, 2, FlatPoint)"});
}

// While the calls are recorded, OpenGL gets what an example passes: a colour with every
// component, alpha included, and each surface as its own parameters make it (two surfaces
// that differ only there are two kept surfaces, not one drawn twice).
TEST_F(Listing, RecordedCallsHandOpenGLWhatTheyWereGiven) {
  Renderer().MakeCurrent();
  CallListing.Active = true;
  const struct {
    const char* what;
    std::function<void()> call;
    std::array<GLfloat, 4> colour;
  } colours[] = {
      {"glColor4f", [] { recorded_gl::Color4f(0.125f, 0.25f, 0.5f, 0.75f); }, {0.125f, 0.25f, 0.5f, 0.75f}},
      {"glColor3f", [] { recorded_gl::Color3f(0.75f, 0.5f, 0.25f); }, {0.75f, 0.5f, 0.25f, 1}},
  };
  for (const auto& c : colours) {
    // Clears the current colour first, alpha included, so that neither a leftover from the
    // previous case nor a call that does nothing can pass.
    glColor4f(0, 0, 0, 0);
    c.call();
    std::array<GLfloat, 4> current{};
    glGetFloatv(GL_CURRENT_COLOR, current.data());
    // Exact comparison works because these components are sums of powers of two, which a single
    // holds without rounding.
    EXPECT_EQ(current, c.colour) << c.what;
  }
  CallListing.Active = false;

  // Two planes of other sizes, drawn as they are and through a cache that keeps them.
  TGeometryCache cache;
  // The frame without an example, against which each plane must show a difference; otherwise two
  // blank pictures would compare equal below.
  const QImage empty = Renderer().Draw(0, DefaultsFor(0));
  // Steps, parameter count and function are the same for both planes. A cache that overlooked the
  // parameter values would draw the 10 x 5 plane again for the 4 x 2 one.
  const float sizes[2][2] = {{10, 5}, {4, 2}};
  for (const float* size : sizes) {
    QImage pictures[2];
    for (int pass = 0; pass < 2; ++pass) {
      // Each pass starts from a fresh empty frame, so the picture holds this pass's plane alone.
      Renderer().Draw(0, DefaultsFor(0));
      glColor3f(0, 0, 0);
      ActiveGeometry = pass == 0 ? nullptr : &cache;
      recorded_gl::Mesh(4, 4, size, 2, SizedPoint, "SizedPoint");
      // Taken back at once, so that the next Draw does not go through the cache and the global
      // pointer does not outlive the local object.
      ActiveGeometry = nullptr;
      pictures[pass] = Renderer().Read();
    }
    EXPECT_NE(pictures[0], empty) << "a plane of " << size[0] << " x " << size[1] << " shows";
    EXPECT_EQ(pictures[1], pictures[0]) << "a plane of " << size[0] << " x " << size[1] << " through the cache";
  }
  // One list for each size: 1 would mean that the planes shared a list.
  EXPECT_EQ(cache.Lists(), 2u);
  cache.Clear();
}

// Recording changes no pixel, in any example.
TEST_F(Listing, RecordingChangesNoPixel) {
  for (int8_t code : AllCodes())
    for (bool perspective : {true, false}) {
      // Set anew each time, since the previous turn of the loop left recording on.
      CallListing.Enabled = false;
      const QImage plain = Renderer().Draw(code, DefaultsFor(code), perspective);
      CallListing.Enabled = true;
      const QImage recorded = Renderer().Draw(code, DefaultsFor(code), perspective);
      // The cast prints a number; an int8_t would be written to the message as a character.
      EXPECT_EQ(plain, recorded) << "code " << int(code);
    }
}

int main(int argc, char** argv) { return RunRenderTests(argc, argv); }
