// A student's changes to the listed calls: lines read back as the listing writes them,
// values OpenGL or the lessons cannot take refused, and the picture changed as the
// lighting equation says; a change taken back, or refused, leaves the example's own
// picture.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "core/call_changes.h"
#include "core/call_listing.h"
#include "core/explain.h"
#include "core/frame_changes.h"
#include "examples/example_table.h"
#include "tests/render_fixture.h"

namespace {
class Changes : public RendererTest {
 protected:
  void TearDown() override { CallListing = TCallListing{}; }

  // The listing of an example's frame as it draws it, without changes.
  std::vector<std::string> Listed(int8_t code, bool perspective = true) {
    const TCallChanges kept = CallListing.Changes;
    CallListing = TCallListing{};
    CallListing.Enabled = true;
    Renderer().Draw(code, DefaultsFor(code), perspective);
    const std::vector<std::string> lines = CallListing.Lines;
    CallListing = TCallListing{};
    CallListing.Changes = kept;
    return lines;
  }

  // Makes line `line` (0: the first) read `wanted`, as --set does; the change must be taken.
  void Change(int8_t code, size_t line, const std::string& wanted, bool perspective = true) {
    const std::vector<std::string> lines = Listed(code, perspective);
    ASSERT_LT(line, lines.size());
    TLineChange change;
    ASSERT_EQ(ChangeToLine(lines[line], wanted, change), "") << lines[line] << " -> " << wanted;
    CallListing.Changes[line] = change;
  }

  // The index of the n-th line (from 0) that reads `text`.
  size_t LineOf(int8_t code, const std::string& text, int nth = 0) {
    const std::vector<std::string> lines = Listed(code);
    for (size_t k = 0; k < lines.size(); ++k)
      if (lines[k] == text && nth-- == 0) return k;
    ADD_FAILURE() << "no line " << text;
    return lines.size();
  }
};
}  // namespace

// Every line every example lists reads back into its call and is written as it stood.
TEST_F(Changes, EveryListedLineReadsBackAsItself) {
  int lines = 0;
  for (const TExample& example : Examples)
    for (const std::string& line : Listed(example.Code)) {
      const std::optional<TListedCall> call = ReadListedCall(line);
      ASSERT_TRUE(call.has_value()) << line;
      EXPECT_EQ(WriteListedCall(*call), line);
      TLineChange none;
      EXPECT_EQ(ChangeToLine(line, line, none), "") << line;
      EXPECT_TRUE(none.empty()) << line;
      ++lines;
    }
  EXPECT_GT(lines, 50);
}

// What may change and what not, and which values are refused, with the reason.
TEST_F(Changes, TakesWhatOpenGLAndTheLessonsTakeAndRefusesTheRest) {
  const struct {
    const char* listed;
    const char* wanted;
    const char* refusal;  // a part of the message, or "" when taken
  } cases[] = {
      {"glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)", "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 30)", ""},
      {"glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)", "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 180)", ""},
      {"glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)", "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 90)", ""},
      {"glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)", "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 90.5)",
       "GL_SPOT_CUTOFF) muss zwischen 0 und 90 liegen oder 180 sein, nicht 90,5."},
      {"glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)", "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, -1)", "GL_SPOT_CUTOFF"},
      {"glLightf(GL_LIGHT2, GL_SPOT_EXPONENT, 0)", "glLightf(GL_LIGHT2, GL_SPOT_EXPONENT, 128)", ""},
      {"glLightf(GL_LIGHT2, GL_SPOT_EXPONENT, 0)", "glLightf(GL_LIGHT2, GL_SPOT_EXPONENT, 129)", "GL_SPOT_EXPONENT"},
      {"glMaterialf(GL_FRONT, GL_SHININESS, 80)", "glMaterialf(GL_FRONT, GL_SHININESS, -0.5)",
       "GL_SHININESS) muss zwischen 0 und 128 liegen, nicht -0,5."},
      {"glMaterialf(GL_FRONT, GL_SHININESS, 80)", "glMaterialf(GL_FRONT, GL_SHININESS, 128.5)", "GL_SHININESS"},
      {"glMaterialf(GL_FRONT, GL_SHININESS, 80)", "glMaterialf(GL_BACK, GL_SHININESS, 0)", ""},
      {"glMaterialf(GL_FRONT, GL_SHININESS, 80)", "glMaterialf(GL_LEFT, GL_SHININESS, 80)",
       "keine der M\u00f6glichkeiten"},
      {"glMaterialf(GL_FRONT, GL_SHININESS, 80)", "glMaterialf(GL_FRONT, GL_EMISSION, 80)", "ist fest"},
      {"glLightfv(GL_LIGHT2, GL_POSITION, {0, 0, 3, 1})", "glLightfv(GL_LIGHT2, GL_POSITION, {0, 0.5, 3, 1})", ""},
      {"glLightfv(GL_LIGHT2, GL_POSITION, {0, 0, 3, 1})", "glLightfv(GL_LIGHT2, GL_POSITION, {0, 0, 3})",
       "nicht von der Art"},
      {"glLightfv(GL_LIGHT2, GL_POSITION, {0, 0, 3, 1})", "glLightfv(GL_LIGHT2, GL_POSITION, {0, inf, 3, 1})",
       "kein Aufruf"},
      {"glLightfv(GL_LIGHT2, GL_POSITION, {0, 0, 3, 1})", "glLightfv(GL_LIGHT2, GL_POSITION, {0, -inf, 3, 1})",
       "minus unendlich ist keine endliche Zahl."},
      {"glLightfv(GL_LIGHT2, GL_POSITION, {0, 0, 3, 1})", "glLightfv(GL_LIGHT2, GL_POSITION, {0, 1e39, 3, 1})",
       "unendlich ist keine endliche Zahl."},
      {"glLightfv(GL_LIGHT2, GL_POSITION, {0, 0, 3, 1})", "glLightfv(GL_LIGHT2, GL_POSITION, {0, nan, 3, 1})",
       "kein Aufruf"},
      {"glLightf(GL_LIGHT1, GL_LINEAR_ATTENUATION, 0)", "glLightf(GL_LIGHT1, GL_LINEAR_ATTENUATION, -0.1)",
       "kann nicht negativ sein: -0,1."},
      {"glEnable(GL_LIGHT0)", "glDisable(GL_LIGHT0)", ""},
      {"glEnable(GL_LIGHT0)", "glDisable(GL_LIGHT1)", "ist fest"},
      {"glEnable(GL_LIGHT0)", "glShadeModel(GL_LIGHT0)", "ein anderer Aufruf"},
      {"glShadeModel(GL_FLAT)", "glShadeModel(GL_SMOOTH)", ""},
      {"glShadeModel(GL_FLAT)", "glShadeModel(GL_CW)", "keine der M\u00f6glichkeiten"},
      {"glFrontFace(GL_CW)", "glFrontFace(GL_CCW)", ""},
      {"glColorMaterial(GL_FRONT, GL_AMBIENT)", "glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE)", ""},
      {"glRotatef(30, 0, 0, 1)", "glRotatef(45.5, 0, 1, 1)", ""},
      {"glColor3f(1, 1, 1)", "glColor3f(0.5, 1, 1)  // ge\u00e4ndert, im Beispiel: glColor3f(1, 1, 1)", ""},
      {"glutSolidSphere(3, 50, 50)", "glutSolidSphere(2, 50, 50)", "ist fest"},
      {"glPushMatrix()", "glPushMatrix()", ""},
      {"glBegin(GL_QUADS) \u2026 glEnd()  // 4 Eckpunkte", "glBegin(GL_QUADS) \u2026 glEnd()  // 5 Eckpunkte",
       "ein anderer Aufruf"},
      {"glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)", "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 30", "kein Aufruf"},
      {"glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)", "", "kein Aufruf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.listed) + " -> " + c.wanted);
    TLineChange change;
    const std::string why = ChangeToLine(c.listed, c.wanted, change);
    if (*c.refusal == 0) {
      EXPECT_EQ(why, "");
      // Taken: the line as changed reads back as what was asked.
      const std::optional<TListedCall> changed = Changed(*ReadListedCall(c.listed), change);
      ASSERT_TRUE(changed.has_value());
      TLineChange again;
      EXPECT_EQ(ChangeToLine(c.listed, WriteListedCall(*changed), again), "");
      EXPECT_EQ(again, change);
    } else {
      EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
    }
  }
  // A typed number with a decimal point or a decimal comma; no group separators.
  const struct {
    const char* typed;
    bool taken;
    float value;
  } typed[] = {{"0,75", true, 0.75f}, {"0.75", true, 0.75f}, {" -12.5 ", true, -12.5f}, {"-12,5", true, -12.5f},
               {"1.000,5", false, 0}, {"1,000.5", false, 0}, {"abc", false, 0},         {"1e39", false, 0}};
  for (const auto& t : typed) {
    float value = -99;
    EXPECT_EQ(ReadTypedNumber(t.typed, value), t.taken) << t.typed;
    if (t.taken) {
      EXPECT_EQ(value, t.value) << t.typed;
    }
  }
}

// Changes whose effect the lighting equation gives, worked out here.
TEST_F(Changes, ThePictureFollowsAsTheLightingEquationSays) {
  FrameRenderer& r = Renderer();
  // 7.6, the cut-off at 30 degrees: the spot 3 above the plane lights a disc of radius
  // 3 tan 30 = 1.73 (15 degrees: 0.80). Inside it, 0.2 + 1 (ambient of the spot) clamps
  // to 255; outside, the global ambient 0.2 alone, 51.
  const size_t cutoff = LineOf(13, "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)");
  const QImage before = r.Draw(13, DefaultsFor(13));
  Change(13, cutoff, "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 30)");
  const QImage after = r.Draw(13, DefaultsFor(13));
  for (const auto& [radius, was, is] :
       {std::tuple{1.2, 51, 255}, std::tuple{1.6, 51, 255}, std::tuple{1.9, 51, 51}, std::tuple{0.5, 255, 255}}) {
    EXPECT_NEAR(PixelAt(before, r.Project(radius, 0)).r, was, 2) << "r = " << radius << " at 15 degrees";
    EXPECT_NEAR(PixelAt(after, r.Project(radius, 0)).r, is, 2) << "r = " << radius << " at 30 degrees";
    EXPECT_NEAR(PixelAt(after, r.Project(0, -radius)).r, is, 2) << "r = " << radius << " below the middle";
  }
  CallListing = TCallListing{};

  // 7.1 with light 0 turned off for the right cube: its lit face keeps the global
  // ambient 0.2 times the default ambient 0.2 alone: 0.04, 10 of 255.
  Change(1, LineOf(1, "glEnable(GL_LIGHT0)"), "glDisable(GL_LIGHT0)");
  const QImage dark = r.Draw(1, DefaultsFor(1));
  const Rgb face = PixelAt(dark, r.Project(5, 1, 2.5));
  EXPECT_NEAR(face.r, 10, 1);
  EXPECT_NEAR(face.g, 10, 1);
  EXPECT_NEAR(face.b, 10, 1);
  CallListing = TCallListing{};

  // 7.5 with its first glShadeModel(GL_FLAT) smooth: in the parallel projection the left
  // sphere is the right one, 10 units (160 pixels) to the left.
  Change(12, LineOf(12, "glShadeModel(GL_FLAT)"), "glShadeModel(GL_SMOOTH)", false);
  const QImage both = r.Draw(12, DefaultsFor(12), false);
  const QPoint left = r.Project(-5, 0), right = r.Project(5, 0);
  ASSERT_EQ(right.x() - left.x(), 160);
  int differing = 0, compared = 0;
  for (int dy = -60; dy <= 60; ++dy)
    for (int dx = -60; dx <= 60; ++dx) {
      const Rgb a = PixelAt(both, left + QPoint(dx, dy)), b = PixelAt(both, right + QPoint(dx, dy));
      differing += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0;
      ++compared;
    }
  EXPECT_EQ(differing, 0) << "of " << compared << " pixels";
  CallListing = TCallListing{};

  // 7.9 with another shininess: only the highlights change. Where the picture changes,
  // every term but the specular ones is as it was.
  const std::vector<std::string> lines = Listed(23);
  size_t shininess = lines.size();
  for (size_t k = 0; k < lines.size() && shininess == lines.size(); ++k)
    if (lines[k].find("GL_SHININESS") != std::string::npos) shininess = k;
  ASSERT_LT(shininess, lines.size());
  const QImage shiny = r.Draw(23, DefaultsFor(23));
  std::string wanted = lines[shininess];
  wanted = wanted.substr(0, wanted.rfind(", ")) + ", 2)";
  Change(23, shininess, wanted);
  const QImage dull = r.Draw(23, DefaultsFor(23));
  QPoint changedAt(-1, -1);
  int changedPixels = 0;
  for (int y = 0; y < shiny.height(); ++y)
    for (int x = 0; x < shiny.width(); ++x)
      if (shiny.pixel(x, y) != dull.pixel(x, y)) ++changedPixels, changedAt = QPoint(x, y);
  ASSERT_GT(changedPixels, 0);
  const TExplanation changedExplanation =
      ExplainPixel(r.Glyphs(), r.Width(), r.Height(), DefaultsFor(23), changedAt.x(), changedAt.y());
  const TCallChanges kept = CallListing.Changes;
  CallListing = TCallListing{};
  r.Draw(23, DefaultsFor(23));
  const TExplanation own =
      ExplainPixel(r.Glyphs(), r.Width(), r.Height(), DefaultsFor(23), changedAt.x(), changedAt.y());
  ASSERT_EQ(own.what, "body");
  ASSERT_EQ(changedExplanation.vertices.size(), own.vertices.size());
  for (size_t v = 0; v < own.vertices.size(); ++v)
    for (size_t t = 0; t < own.vertices[v].terms.size(); ++t) {
      const TExplainedTerm& a = own.vertices[v].terms[t];
      const TExplainedTerm& b = changedExplanation.vertices[v].terms[t];
      if (a.kind == TTermKind::Specular) continue;
      for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(a.rgb[ch], b.rgb[ch], 1e-6) << a.light << ", term " << t;
    }
  CallListing.Changes = kept;
}

// Taking a change back gives the example's own picture, byte for byte; a change that
// OpenGL would not take, or whose line is another call now, changes nothing and makes
// no OpenGL error.
TEST_F(Changes, TakenBackRefusedOrStaleChangesLeaveTheExamplesOwnPicture) {
  FrameRenderer& r = Renderer();
  const QImage own = r.Draw(13, DefaultsFor(13));
  const size_t cutoff = LineOf(13, "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)");
  const size_t position = LineOf(13, "glLightfv(GL_LIGHT2, GL_POSITION, {0, 0, 3, 1})");
  Change(13, cutoff, "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 40)");
  Change(13, position, "glLightfv(GL_LIGHT2, GL_POSITION, {1, 0, 3, 1})");
  const QImage changed = r.Draw(13, DefaultsFor(13));
  EXPECT_NE(changed, own);
  CallListing.Changes.erase(position);
  EXPECT_NE(r.Draw(13, DefaultsFor(13)), own) << "the cut-off still changed";
  CallListing.Changes.erase(cutoff);
  EXPECT_EQ(r.Draw(13, DefaultsFor(13)), own) << "one change taken back after the other";
  Change(13, cutoff, "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 40)");
  Change(13, position, "glLightfv(GL_LIGHT2, GL_POSITION, {1, 0, 3, 1})");
  CallListing.Changes.clear();
  EXPECT_EQ(r.Draw(13, DefaultsFor(13)), own) << "all taken back at once";

  // Made by hand, past the checks of a line: a cut-off of 95, a shininess of -1, a
  // change for another call than the line's.
  glGetError();
  const struct {
    size_t line;
    TLineChange change;
  } refused[] = {
      {cutoff, {Signature(*ReadListedCall("glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)")), {{0, 95.0f}}, {}, false}},
      {cutoff, {Signature(*ReadListedCall("glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)")), {{2, 95.0f}}, {}, false}},
      {cutoff, {Signature(*ReadListedCall("glLightf(GL_LIGHT2, GL_SPOT_EXPONENT, 0)")), {{2, 5.0f}}, {}, false}},
      {0, {Signature(*ReadListedCall("glDisable(GL_LIGHT0)")), {}, {{0, "GL_LIGHT3"}}, false}},
  };
  for (const auto& c : refused) {
    CallListing.Changes = {{c.line, c.change}};
    EXPECT_EQ(r.Draw(13, DefaultsFor(13)), own);
    EXPECT_TRUE(CallListing.Applied.empty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

// A material's face changed in the pane reaches OpenGL, not only the listing. 7.6's
// plane shows its front. Given to the back alone, the red leaves the front OpenGL's
// default material (ambient 0.2, diffuse 0.8, grey in every channel): outside the spot
// the global ambient 0.2 times 0.2 gives 0.04, 10 of 255; inside the spot, 0.04 + 1 * 0.2
// (the spot's ambient) is 0.24, 61 of 255, with next to no diffuse share: the mesh's
// normals are 0.00125 long and GL_NORMALIZE is off. Given to both faces, the front is red
// as the example has it: 0.2 * 1 = 51 outside, 0.2 + 1 clamped to 255 inside, in red alone.
TEST_F(Changes, AChangedMaterialFaceReachesOpenGL) {
  FrameRenderer& r = Renderer();
  const std::string own = "glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, {1, 0, 0, 1})";
  const size_t material = LineOf(13, own);
  const struct {
    const char* face;
    Rgb inside, outside;
  } cases[] = {
      {"GL_BACK", {61, 61, 61}, {10, 10, 10}},
      {"GL_FRONT_AND_BACK", {255, 0, 0}, {51, 0, 0}},
      {"GL_FRONT", {255, 0, 0}, {51, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face);
    TFrameChanges changes;
    changes.SetListed(true);
    r.Draw(13, DefaultsFor(13));
    changes.TakeFrame();
    ASSERT_TRUE(changes.SetWord(material, 0, c.face).taken);
    const QImage picture = r.Draw(13, DefaultsFor(13));
    changes.TakeFrame();
    EXPECT_EQ(changes.Listing().lines.at(material),
              "glMaterialfv(" + std::string(c.face) + ", GL_AMBIENT_AND_DIFFUSE, {1, 0, 0, 1})");
    for (const auto& [at, expected] :
         {std::pair{r.Project(0.5, 0), c.inside}, std::pair{r.Project(1.9, 0), c.outside}}) {
      const Rgb pixel = PixelAt(picture, at);
      EXPECT_NEAR(pixel.r, expected.r, 2);
      EXPECT_NEAR(pixel.g, expected.g, 2);
      EXPECT_NEAR(pixel.b, expected.b, 2);
    }
    changes.ResetAll();
  }
}

namespace {
// What a frame is drawn with, as kavelmor-snapshot's --set, --insert and --remove take it:
// the line named by its text in the example's own listing.
struct TEdit {
  enum What { Set, Insert, Remove } what;
  const char* own;   // the line (for Insert: the line it goes before)
  const char* line;  // the line as changed, or the call put in
};

// Light 2's share at a point of 7.6's red plane, from the lighting equation: the global
// ambient (0.2) plus the spot's ambient, diffuse and specular shares, each divided by
// the attenuation; the material is red, and (n.H)^0 = 1 inside the cone.
struct TSpotCase {
  const char* what;
  std::vector<TEdit> edits;
  bool lightOn;
  double ambient, attenuation, nDotL,
      specular;  // light 2's ambient red, its attenuation, n.L, specular light x material
};

int Channel(double value) { return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255)); }
}  // namespace

// 7.6 with calls put in and left out: the disc's centre (straight under the spot, n.L
// = |n| = 0.00125 with the example's normals, 1 when normalised) is lit as the lighting
// equation says; each change taken back, and all at once, give the example's own
// picture byte for byte.
TEST_F(Changes, CallsPutInAndLeftOutLightTheDiscAsTheEquationSays) {
  FrameRenderer& r = Renderer();
  const QImage own = r.Draw(13, DefaultsFor(13));
  const char* const mesh = "DrawSurfaceMesh(200, 200, {10, 5}, 2, PlanePoint)";
  const char* const ambient = "glLightfv(GL_LIGHT2, GL_AMBIENT, {1, 1, 1, 1})";
  const char* const noAmbient = "glLightfv(GL_LIGHT2, GL_AMBIENT, {0, 0, 0, 1})";
  const double unit = 0.00125;  // the plane's normals: 0.05 x 0.025
  const TSpotCase cases[] = {
      {"own", {}, true, 1, 1, unit, 0},
      {"no ambient", {{TEdit::Set, ambient, noAmbient}}, true, 0, 1, unit, 0},
      {"no ambient, normalised",
       {{TEdit::Set, ambient, noAmbient}, {TEdit::Insert, mesh, "glEnable(GL_NORMALIZE)"}},
       true,
       0,
       1,
       1,
       0},
      {"constant attenuation 2",
       {{TEdit::Insert, mesh, "glLightf(GL_LIGHT2, GL_CONSTANT_ATTENUATION, 2)"}},
       true,
       1,
       2,
       unit,
       0},
      {"white specular",
       {{TEdit::Insert, mesh, "glLightfv(GL_LIGHT2, GL_SPECULAR, {1, 1, 1, 1})"},
        {TEdit::Insert, mesh, "glMaterialfv(GL_FRONT, GL_SPECULAR, {1, 1, 1, 1})"}},
       true,
       1,
       1,
       unit,
       1},
      {"light 2 left out", {{TEdit::Remove, "glEnable(GL_LIGHT2)", nullptr}}, false, 1, 1, unit, 0},
      {"light 2 left out, attenuation put in before it",
       {{TEdit::Remove, "glEnable(GL_LIGHT2)", nullptr},
        {TEdit::Insert, "glEnable(GL_LIGHT2)", "glLightf(GL_LIGHT2, GL_CONSTANT_ATTENUATION, 2)"}},
       false,
       1,
       2,
       unit,
       0},
  };
  const std::vector<std::string> lines = Listed(13);
  const auto lineOf = [&](const char* text) {
    return static_cast<size_t>(std::find(lines.begin(), lines.end(), text) - lines.begin());
  };
  for (const TSpotCase& c : cases) {
    SCOPED_TRACE(c.what);
    TFrameChanges changes;
    changes.SetListed(true);
    r.Draw(13, DefaultsFor(13));
    changes.TakeFrame();
    for (const TEdit& edit : c.edits) {
      const size_t line = lineOf(edit.own);
      ASSERT_LT(line, lines.size()) << edit.own;
      const std::string why = edit.what == TEdit::Set      ? changes.SetLine(line, edit.line)
                              : edit.what == TEdit::Insert ? changes.InsertLine(line, edit.line)
                                                           : changes.RemoveLine(line);
      ASSERT_EQ(why, "");
    }
    const QImage picture = r.Draw(13, DefaultsFor(13));
    changes.TakeFrame();
    const double share = c.lightOn ? (c.ambient + c.nDotL) / c.attenuation : 0;
    const double specular = c.lightOn ? c.specular / c.attenuation : 0;
    const Rgb expected{Channel(0.2 + share + specular), Channel(specular), Channel(specular)};
    EXPECT_TRUE(ColourNear(picture, r.Project(0, 0), expected, 2));
    // The Lichtrechnung takes the calls put in and left out into its factors.
    const TExplanation explained =
        ExplainPixel(r.Glyphs(), r.Width(), r.Height(), DefaultsFor(13), r.Project(0, 0).x(), r.Project(0, 0).y());
    ASSERT_EQ(explained.what, "body");
    const auto light2 = std::find_if(explained.atPixel.lights.begin(), explained.atPixel.lights.end(),
                                     [](const TExplainedLight& light) { return light.light == 2; });
    ASSERT_NE(light2, explained.atPixel.lights.end());
    EXPECT_EQ(light2->on, c.lightOn);
    if (c.lightOn) {
      EXPECT_NEAR(light2->nDotL, c.nDotL, c.nDotL * 0.01);
      EXPECT_NEAR(light2->attenuation, 1 / c.attenuation, 1e-6);
    }
    // The listing shows what was put in and left out, where it was asked for.
    for (const TEdit& edit : c.edits) {
      const std::vector<std::string>& listed = changes.Listing().lines;
      if (edit.what == TEdit::Remove) {
        EXPECT_NE(std::find(listed.begin(), listed.end(), "// " + std::string(edit.own)), listed.end());
      }
      if (edit.what == TEdit::Insert) {
        const auto at = std::find(listed.begin(), listed.end(), edit.line);
        ASSERT_NE(at, listed.end()) << edit.line;
        EXPECT_EQ(changes.Listing().KindOf(static_cast<size_t>(at - listed.begin())), TLineKind::Inserted);
        const auto before = std::find_if(listed.begin(), listed.end(), [&](const std::string& line) {
          return line == edit.own || line == "// " + std::string(edit.own);
        });
        EXPECT_LT(at, before) << "put in before " << edit.own;
      }
    }
    // Taken back line by line, as the calls pane does (a frame between), then all at once.
    for (size_t resets = 0; resets < c.edits.size(); ++resets) {
      const TFrameListing& listed = changes.Listing();
      size_t k = listed.lines.size();
      while (k-- > 0 && listed.KindOf(k) == TLineKind::Own && !changes.IsChanged(k)) {
      }
      ASSERT_LT(k, listed.lines.size());
      EXPECT_TRUE(changes.Reset(k).taken) << listed.lines[k];
      r.Draw(13, DefaultsFor(13));
      changes.TakeFrame();
    }
    EXPECT_TRUE(changes.Changes().empty());
    EXPECT_EQ(r.Draw(13, DefaultsFor(13)), own);
    changes.TakeFrame();
    for (const TEdit& edit : c.edits) {
      if (edit.what == TEdit::Insert) {
        ASSERT_EQ(changes.InsertLine(lineOf(edit.own), edit.line), "");
      }
    }
    changes.ResetAll();
    EXPECT_EQ(r.Draw(13, DefaultsFor(13)), own);
    changes.TakeFrame();
  }
}

// 7.6 with normalisation put in, no ambient, a spot exponent of 10 and a cut-off of 40:
// the disc dims towards its rim as 0.2 + cos^10(a) * cos(a) says, a the angle at the
// light between the spot's axis and the point (the light 3 above the plane, the normal
// straight up, so n.L is cos(a) as well).
TEST_F(Changes, ASpotExponentWithNormalisationDimsTheDiscAsCosineToTheTenth) {
  FrameRenderer& r = Renderer();
  const std::vector<std::string> lines = Listed(13);
  const auto lineOf = [&](const std::string& text) {
    return static_cast<size_t>(std::find(lines.begin(), lines.end(), text) - lines.begin());
  };
  TFrameChanges changes;
  changes.SetListed(true);
  r.Draw(13, DefaultsFor(13));
  changes.TakeFrame();
  ASSERT_EQ(changes.SetLine(lineOf("glLightfv(GL_LIGHT2, GL_AMBIENT, {1, 1, 1, 1})"),
                            "glLightfv(GL_LIGHT2, GL_AMBIENT, {0, 0, 0, 1})"),
            "");
  ASSERT_EQ(
      changes.SetLine(lineOf("glLightf(GL_LIGHT2, GL_SPOT_EXPONENT, 0)"), "glLightf(GL_LIGHT2, GL_SPOT_EXPONENT, 10)"),
      "");
  ASSERT_EQ(
      changes.SetLine(lineOf("glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)"), "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 40)"),
      "");
  ASSERT_EQ(changes.InsertLine(lineOf("DrawSurfaceMesh(200, 200, {10, 5}, 2, PlanePoint)"), "glEnable(GL_NORMALIZE)"),
            "");
  const QImage picture = r.Draw(13, DefaultsFor(13));
  changes.TakeFrame();
  const auto red = [](double radius) {
    const double cosine = 3 / std::hypot(3.0, radius);
    return Channel(0.2 + std::pow(cosine, 10) * cosine);
  };
  // The pixel's centre lies within half a pixel (here 0.04) of the point asked for.
  const double halfPixel = 0.05;
  for (const double radius : {0.7, 1.0, 1.5, 2.0, 2.4})
    for (const QPoint at : {r.Project(radius, 0), r.Project(0, -radius)}) {
      const int pixel = PixelAt(picture, at).r;
      EXPECT_GE(pixel, red(radius + halfPixel) - 2) << "r = " << radius << " at " << at.x() << "," << at.y();
      EXPECT_LE(pixel, red(radius - halfPixel) + 2) << "r = " << radius << " at " << at.x() << "," << at.y();
      EXPECT_EQ(PixelAt(picture, at).g, 0);
    }
  changes.ResetAll();
}

// A call put in with what OpenGL holds at that point changes no pixel, in every example,
// turned, before its first body and after its last call; the call is listed with OpenGL's values,
// and put in again as listed it still changes none.
TEST_F(Changes, ACallPutInWithWhatOpenGLHoldsChangesNoPixel) {
  const char* const calls[] = {
      "glEnable(GL_LIGHTING)",
      "glDisable(GL_LIGHT1)",
      "glEnable(GL_NORMALIZE)",
      "glEnable(GL_COLOR_MATERIAL)",
      "glLightfv(GL_LIGHT0, GL_DIFFUSE, {0, 0, 0, 0})",
      "glLightfv(GL_LIGHT2, GL_SPECULAR, {0, 0, 0, 0})",
      "glLightfv(GL_LIGHT0, GL_POSITION, {0, 0, 0, 0})",
      "glLightfv(GL_LIGHT2, GL_SPOT_DIRECTION, {0, 0, 0, 0})",
      "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 0)",
      "glLightf(GL_LIGHT1, GL_CONSTANT_ATTENUATION, 0)",
      "glMaterialfv(GL_FRONT, GL_AMBIENT, {0, 0, 0, 0})",
      "glMaterialfv(GL_BACK, GL_DIFFUSE, {0, 0, 0, 0})",
      "glMaterialfv(GL_FRONT, GL_SPECULAR, {0, 0, 0, 0})",
      "glMaterialf(GL_FRONT, GL_SHININESS, 0)",
      "glLightModelfv(GL_LIGHT_MODEL_AMBIENT, {0, 0, 0, 0})",
      "glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0)",
      "glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 0)",
      "glShadeModel(GL_FLAT)",
      "glFrontFace(GL_CW)",
      "glColorMaterial(GL_FRONT, GL_EMISSION)",
      "glColor3f(0, 0, 0)",
  };
  FrameRenderer& r = Renderer();
  // Turned, so that a light's position and direction pass through a model-view matrix.
  ChooseRotation(4);
  ViewerState.RotationAngle = 30;
  for (const TExample& example : Examples) {
    const std::vector<std::string> lines = Listed(example.Code);
    const QImage own = r.Draw(example.Code, DefaultsFor(example.Code));
    // The place of the first body (a line the table does not know, or a body's), and one
    // past the last.
    size_t body = 0;
    while (body < lines.size()) {
      const std::optional<TListedCall> call = ReadListedCall(lines[body]);
      const TCallRow* row = call ? FindCall(call->name) : nullptr;
      if (row == nullptr || row->call == TCall::SolidSphere || row->call == TCall::SolidCube ||
          row->call == TCall::SolidTorus || row->call == TCall::SolidTeapot || row->call == TCall::Cylinder ||
          row->call == TCall::Begin)
        break;
      ++body;
    }
    for (const size_t place : {body, lines.size()})
      for (const char* call : calls) {
        SCOPED_TRACE(std::string(example.Label) + ", before line " + std::to_string(place + 1) + ": " + call);
        CallListing = TCallListing{};
        CallListing.Changes[place].before = {call};
        CallListing.FillInserted = true;
        EXPECT_EQ(r.Draw(example.Code, DefaultsFor(example.Code)), own);
        const auto filled = std::find(CallListing.Kinds.begin(), CallListing.Kinds.end(), TLineKind::Inserted);
        ASSERT_NE(filled, CallListing.Kinds.end());
        const std::string held = CallListing.Lines[static_cast<size_t>(filled - CallListing.Kinds.begin())];
        ASSERT_EQ(RefusedInsertion(held), "") << held;
        CallListing = TCallListing{};
        CallListing.Changes[place].before = {held};
        EXPECT_EQ(r.Draw(example.Code, DefaultsFor(example.Code)), own) << held;
        EXPECT_EQ(CallListing.Lines.size(), lines.size() + 1);
      }
  }
}

// 7.2 with the local viewer put in: the left sphere's highlight (light 1 directional
// along +z, shininess 128, a specular share in red alone on the green material) moves
// from where the normal is (0, 0, 1), the half vector for an eye infinitely far, to where
// the normal is the half vector of the light and the direction to the eye at (0, 0, 30),
// worked out here by iteration: about a quarter of a unit towards the middle.
TEST_F(Changes, TheLocalViewerMovesTheHighlightWhereTheHalfVectorSays) {
  FrameRenderer& r = Renderer();
  TControlValues values = DefaultsFor(2);
  values.Wert3 = 41;  // 255 slices: the corners lie under two pixels apart
  // The column of the brightest red along the row through the sphere's middle, inside its
  // outline (the background is white).
  const auto highlight = [&](const QImage& picture) {
    const int row = r.Project(-5, 0, 3).y();
    int best = -1, at = 0, ties = 0;
    for (int x = r.Project(-7, 0).x(); x <= r.Project(-3, 0).x(); ++x) {
      const int red = PixelAt(picture, QPoint(x, row)).r;
      if (red > best)
        best = red, at = x, ties = 1;
      else if (red == best)
        at += x, ++ties;
    }
    return static_cast<double>(at) / ties;
  };
  std::array<double, 3> n{0, 0, 1};
  for (int step = 0; step < 50; ++step) {
    const std::array<double, 3> p{-5 + 3 * n[0], 3 * n[1], -30 + 3 * n[2]};
    const double toEye = std::hypot(p[0], p[1], p[2]);
    const std::array<double, 3> h{-p[0] / toEye, -p[1] / toEye, 1 - p[2] / toEye};
    const double length = std::hypot(h[0], h[1], h[2]);
    n = {h[0] / length, h[1] / length, h[2] / length};
  }
  TFrameChanges changes;
  changes.SetListed(true);
  const double far = highlight(r.Draw(2, values));
  changes.TakeFrame();
  ASSERT_EQ(changes.InsertLine(0, "glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1)"), "");
  const double local = highlight(r.Draw(2, values));
  changes.ResetAll();
  EXPECT_NEAR(far, r.Project(-5, 0, 3).x(), 1.5);
  EXPECT_NEAR(local, r.Project(-5 + 3 * n[0], 0, 3 * n[2]).x(), 1.5) << "n = (" << n[0] << ", " << n[2] << ")";
  EXPECT_GT(local - far, 3) << "towards the middle";
}

// The window's call put in is made with what OpenGL holds until a value of it changes:
// 7.6 with a constant attenuation put in before the plane keeps its picture; set to 2,
// the spot's shares halve (0.2 + 1.00125 / 2 → 179 at the disc's centre); taken back,
// the example's own picture returns byte for byte.
TEST_F(Changes, ACallPutInByTheWindowHoldsOpenGLsValueUntilChanged) {
  FrameRenderer& r = Renderer();
  TFrameChanges changes;
  changes.SetListed(true);
  const QImage own = r.Draw(13, DefaultsFor(13));
  changes.TakeFrame();
  const std::vector<std::string> lines = changes.Listing().lines;
  const size_t mesh = static_cast<size_t>(
      std::find(lines.begin(), lines.end(), "DrawSurfaceMesh(200, 200, {10, 5}, 2, PlanePoint)") - lines.begin());
  ASSERT_LT(mesh, lines.size());
  ASSERT_TRUE(changes.Insert(mesh, "glLightf(GL_LIGHT2, GL_CONSTANT_ATTENUATION, 0)").taken);
  EXPECT_EQ(r.Draw(13, DefaultsFor(13)), own);
  changes.TakeFrame();
  ASSERT_EQ(changes.Listing().lines.at(mesh), "glLightf(GL_LIGHT2, GL_CONSTANT_ATTENUATION, 1)");
  EXPECT_EQ(changes.Listing().KindOf(mesh), TLineKind::Inserted);
  ASSERT_TRUE(changes.SetNumber(mesh, 0, 2).taken);
  const QImage halved = r.Draw(13, DefaultsFor(13));
  changes.TakeFrame();
  EXPECT_EQ(changes.Listing().lines.at(mesh), "glLightf(GL_LIGHT2, GL_CONSTANT_ATTENUATION, 2)");
  EXPECT_TRUE(ColourNear(halved, r.Project(0, 0), {179, 0, 0}, 2));
  ASSERT_TRUE(changes.Reset(mesh).taken);
  EXPECT_EQ(r.Draw(13, DefaultsFor(13)), own);
  changes.TakeFrame();
  EXPECT_EQ(changes.Listing().lines, lines);
}

int main(int argc, char** argv) { return RunRenderTests(argc, argv); }
