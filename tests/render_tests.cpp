// Frames drawn offscreen with the viewer's own frame routine, probed in pixels and with
// OpenGL queries.
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>

#include "core/context_resources.h"
#include "core/frame.h"
#include "core/geometry_cache.h"
#include "examples/examples.h"
#include "gltools/gltools.h"
#include "platform/text1252.h"
#include "tests/render_fixture.h"
#include "tests/scene_view.h"

namespace {
class Frame : public RendererTest {};

// Black pixels in the box a text of `height` pixels starting at p would cover.
int TextPixels(const QImage& image, QPoint p, int width, int height, Rgb colour = kBlack) {
  return CountColour(image, QRect(p.x() - 2, p.y() - height, width, height + 6), colour, 0);
}
}  // namespace

// The Lichtrechnung keeps its point on the same place of the scene when the picture is
// resized (a pane docked beside it, the window made smaller): the point moved as the
// camera moves it lands where the scene point is drawn in the new size.
TEST(ResizedPicture, APointKeepsItsPlaceInTheScene) {
  const struct {
    int w0, h0, w1, h1;
  } sizes[] = {{1280, 800, 900, 800}, {1280, 800, 1280, 500}, {640, 400, 1920, 1080}, {300, 900, 800, 300}};
  const double points[][3] = {{0, 0, 0}, {1.09, 0, 0}, {-6, 10, 0}, {5, 1, 2.5}, {12, -3, -4}};
  for (bool perspective : {true, false})
    for (const auto& s : sizes)
      for (const auto& p : points) {
        const QPoint before = scene_view::Project(p[0], p[1], p[2], s.w0, s.h0, perspective);
        double x = before.x() + 0.5, y = before.y() + 0.5;
        SamePlaceInResizedPicture(x, y, s.w0, s.h0, s.w1, s.h1, perspective);
        const QPoint after = scene_view::Project(p[0], p[1], p[2], s.w1, s.h1, perspective);
        EXPECT_NEAR(x, after.x() + 0.5, 2.5) << (perspective ? "perspective " : "parallel ") << s.w0 << "x" << s.h0
                                             << " to " << s.w1 << "x" << s.h1 << ", point " << p[0] << "," << p[1];
        EXPECT_NEAR(y, after.y() + 0.5, 2.5) << (perspective ? "perspective " : "parallel ") << s.w0 << "x" << s.h0
                                             << " to " << s.w1 << "x" << s.h1 << ", point " << p[0] << "," << p[1];
      }
}

TEST_F(Frame, NoExampleShowsCreamAndTheBlackTitle) {
  FrameRenderer& r = Renderer();
  const QImage image = r.Draw(0, DefaultsFor(0));
  EXPECT_TRUE(ColourNear(image, QPoint(5, 5), kCream));
  EXPECT_TRUE(ColourNear(image, r.Project(0, 0), kCream));
  EXPECT_GT(TextPixels(image, r.Project(-6, 10), 200, 20), 100);
  // Nothing else: cream and the title's black make up the whole picture.
  EXPECT_EQ(CountColour(image, image.rect(), kCream, 0) + CountColour(image, image.rect(), kBlack, 0),
            image.width() * image.height());
}

TEST_F(Frame, TitleVanishesWhenItsStartLeavesTheParallelView) {
  // The parallel view shows y up to 20 * height / width; the title starts at y = 10.
  const struct {
    int width, height;
    bool shown;
  } cases[] = {{800, 410, true}, {800, 390, false}, {400, 400, true}};
  for (const auto& c : cases) {
    FrameRenderer r(c.width, c.height);
    const QImage image = r.Draw(0, DefaultsFor(0), /*perspective=*/false);
    const int black = CountColour(image, image.rect(), kBlack, 0);
    if (c.shown)
      EXPECT_GT(black, 100) << c.width << "x" << c.height;
    else
      EXPECT_EQ(black, 0) << c.width << "x" << c.height;
  }
}

TEST_F(Frame, AxesAreRedAndGreenUnlitLines) {
  FrameRenderer& r = Renderer();
  ViewerState.ShowAxes = true;
  for (bool perspective : {true, false}) {
    const QImage image = r.Draw(0, DefaultsFor(0), perspective);
    EXPECT_TRUE(ColourNear(image, r.Project(2.5, 0), {255, 0, 0}, 0));
    EXPECT_TRUE(ColourNear(image, r.Project(0, 2.5), {0, 255, 0}, 0));
    EXPECT_TRUE(ColourNear(image, r.Project(6, 0), kCream)) << "the x axis ends at 5";
  }
}

TEST_F(Frame, DrawAxesRestoresWhatItPromises) {
  FrameRenderer& r = Renderer();
  r.Draw(0, DefaultsFor(0));
  // Turned 90 degrees about y, the z axis points along +x on the screen.
  glPushMatrix();
  glRotatef(90, 0, 1, 0);
  glLineWidth(3);
  glEnable(GL_LINE_STIPPLE);
  for (bool lighting : {true, false}) {
    lighting ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
    DrawAxes(5, 5, 5, 2);
    EXPECT_EQ(glIsEnabled(GL_LIGHTING), lighting ? GL_TRUE : GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_LINE_STIPPLE), GL_FALSE);
    GLfloat width = 0, colour[4];
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 3.0f);
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0], 0.0f);
    EXPECT_EQ(colour[1], 0.0f);
    EXPECT_EQ(colour[2], 1.0f);
  }
  glPopMatrix();
  glEnable(GL_LIGHTING);
  glLineWidth(1);
  const QImage image = r.Read();
  EXPECT_TRUE(ColourNear(image, r.Project(2.5, 0), {0, 0, 255}, 0));
  EXPECT_TRUE(ColourNear(image, r.Project(0, 2.5), {0, 255, 0}, 0));
}

TEST_F(Frame, PrintTextDrawsInTheCurrentColourAndRestoresBlendAndLighting) {
  FrameRenderer& r = Renderer();
  r.Draw(0, DefaultsFor(0));
  const std::string text = Win1252("Weiß");
  glColor3f(0, 0, 0);
  for (bool on : {true, false}) {
    on ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    on ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
    PrintText(r.Glyphs().FontListSmall, text, -2, on ? -4 : -8);
    EXPECT_EQ(glIsEnabled(GL_BLEND), on ? GL_TRUE : GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_LIGHTING), on ? GL_TRUE : GL_FALSE);
    GLint base = 0;
    glGetIntegerv(GL_LIST_BASE, &base);
    EXPECT_EQ(static_cast<GLuint>(base), r.Glyphs().FontListSmall);
  }
  // White with lighting on and blending on: the text takes the current colour, unblended.
  glEnable(GL_BLEND);
  glBlendFunc(GL_ZERO, GL_ONE);  // would hide anything blended
  glEnable(GL_LIGHTING);
  glColor4f(1, 1, 1, 1);
  PrintText(r.Glyphs().FontListLarge, text, -2, 0);
  glDisable(GL_BLEND);
  const QImage image = r.Read();
  EXPECT_GT(TextPixels(image, r.Project(-2, 0), 80, 20, kWhite), 30);
  EXPECT_GT(TextPixels(image, r.Project(-2, -4), 80, 15), 20);
}

// Display lists belong to their context: each owner draws with the glyph sets made in
// its own context, even where the two contexts hand out different list numbers.
TEST_F(Frame, EachContextDrawsWithItsOwnGlyphSets) {
  std::string error;
  OffscreenTarget first, second;
  TGlyphSets firstSets, secondSets;
  ASSERT_TRUE(first.Create(320, 200, error)) << error;
  SetUpRenderingState(firstSets);
  ASSERT_TRUE(second.Create(320, 200, error)) << error;
  const GLuint taken = glGenLists(700);  // the second context's first lists are in use
  SetUpRenderingState(secondSets);
  EXPECT_NE(firstSets.FontListSmall, secondSets.FontListSmall);

  QImage pictures[2];
  for (int k : {0, 1, 0}) {  // back to the first after the second was set up and drew
    OffscreenTarget& target = k == 0 ? first : second;
    target.MakeCurrent();
    DrawFrame(k == 0 ? firstSets : secondSets, 320, 200, DefaultsFor(0));
    pictures[k] = target.Read();
    EXPECT_GT(CountColour(pictures[k], pictures[k].rect(), kBlack, 0), 100) << "the title, context " << k;
  }
  EXPECT_EQ(pictures[0], pictures[1]);
  second.MakeCurrent();
  glDeleteLists(taken, 700);
  DeleteGlyphSets(secondSets);
  EXPECT_EQ(secondSets.FontListSmall, 0u);
  first.MakeCurrent();
  DeleteGlyphSets(firstSets);
}

// The owner of a context's resources frees them in that context, whichever is current
// when it goes, and only once.
TEST_F(Frame, ContextResourcesAreFreedInTheirOwnContext) {
  std::string error;
  OffscreenTarget own, other;
  ASSERT_TRUE(own.Create(320, 200, error)) << error;
  ASSERT_TRUE(other.Create(320, 200, error)) << error;
  int madeCurrent = 0;
  GLuint small = 0;
  {
    TContextResources resources([&] {
      ++madeCurrent;
      own.MakeCurrent();
      return true;
    });
    own.MakeCurrent();
    resources.Make(1.0);
    small = resources.Glyphs().FontListSmall;
    resources.KeepGeometry = true;
    ViewerState.CurrentExample = 13;
    DrawFrame(resources.Glyphs(), 320, 200, DefaultsFor(13), resources.KeptGeometry());
    EXPECT_GT(resources.Geometry().Lists(), 0u) << "7.6 keeps its surface";
    resources.KeepGeometry = false;
    EXPECT_EQ(resources.KeptGeometry(), nullptr);
    ASSERT_TRUE(glIsList(small + 'P'));
    other.MakeCurrent();
    resources.Free();
    EXPECT_EQ(resources.Glyphs().PixelRatio, 0);
    EXPECT_EQ(resources.Geometry().Lists(), 0u);
    own.MakeCurrent();
    EXPECT_FALSE(glIsList(small + 'P')) << "the lists went in their own context";
    other.MakeCurrent();
  }  // nothing left to free: the context is not made current again
  EXPECT_EQ(madeCurrent, 1);

  // Freed as it goes, also with another context current.
  {
    TContextResources resources([&] {
      own.MakeCurrent();
      return true;
    });
    own.MakeCurrent();
    resources.Make(2.0);
    small = resources.Glyphs().FontListSmall;
    other.MakeCurrent();
  }
  own.MakeCurrent();
  EXPECT_FALSE(glIsList(small + 'P'));
}

namespace {
// The stem of each glyph drawn on its own: over the rows the glyph covers, the most
// frequent length of its leftmost run of black pixels (the stem of l, L, I, i, R, 1,
// | and E; a bar or a flag covers only a few rows).
std::vector<int> StemWidths(FrameRenderer& r, GLuint listBase, const std::string& glyphs) {
  r.Draw(0, DefaultsFor(0));
  glColor3f(0, 0, 0);
  for (size_t k = 0; k < glyphs.size(); ++k) PrintText(listBase, glyphs.substr(k, 1), -18 + 4.5 * k, -5);
  const QImage image = r.Read();
  std::vector<int> widths;
  for (size_t k = 0; k < glyphs.size(); ++k) {
    const QPoint origin = r.Project(-18 + 4.5 * k, -5);
    std::map<int, int> runs;  // length -> rows
    for (int y = origin.y() - 50; y <= origin.y() + 10; ++y) {
      int x = origin.x() - 4;
      while (x < origin.x() + 55 && PixelAt(image, {x, y}).r != 0) ++x;
      int length = 0;
      while (x + length < origin.x() + 55 && PixelAt(image, {x + length, y}).r == 0) ++length;
      if (length > 0) ++runs[length];
    }
    int best = 0, rows = 0;
    for (auto [length, count] : runs)
      if (count > rows) best = length, rows = count;
    widths.push_back(best);
  }
  return widths;
}
}  // namespace

// A bitmap font has even stems: every vertical stem of one glyph set is as wide as every
// other, at the viewer's two heights and at twice them (a display scale of 2). The face
// draws the bar | thinner than the letters (166 against 180 to 191 units of 2048): at
// 40 px that is 3.2 px against 3.5 to 3.7, so there the bar may be a pixel narrower.
TEST_F(Frame, GlyphStemsAreEvenAtEveryHeight) {
  FrameRenderer& r = Renderer();
  const std::string glyphs = "lLIiR1|E";
  const GLuint base = glGenLists(256);
  for (int height : {15, 20, 30, 40}) {
    BuildBitmapFont(base, "Arial", height);
    const std::vector<int> widths = StemWidths(r, base, glyphs);
    std::string listing;
    for (size_t k = 0; k < glyphs.size(); ++k) listing += glyphs.substr(k, 1) + ":" + std::to_string(widths[k]) + " ";
    std::printf("stems at %d px: %s\n", height, listing.c_str());
    for (size_t k = 0; k < glyphs.size(); ++k) {
      if (glyphs[k] == '|' && height == 40) {
        EXPECT_GE(widths[k], widths[0] - 1) << listing;
        continue;
      }
      EXPECT_EQ(widths[k], widths[0]) << height << " px: " << listing;
    }
    EXPECT_GE(widths[0], 1);
  }
  glDeleteLists(base, 256);
}

// A change of the device pixel ratio makes the sets again, 15 and 20 times the ratio
// high, in place of the old ones, which are deleted; the same ratio again makes nothing
// new.
TEST_F(Frame, GlyphSetsFollowThePixelRatioWithoutLeakingLists) {
  FrameRenderer& r = Renderer();
  TGlyphSets sets;
  UpdateGlyphSets(sets, 1.0);
  const GLuint firstSmall = sets.FontListSmall;
  UpdateGlyphSets(sets, 1.0);
  EXPECT_EQ(sets.FontListSmall, firstSmall) << "the same ratio keeps the sets";
  auto capitalHeight = [&](GLuint listBase) {
    r.Draw(0, DefaultsFor(0));
    glColor3f(0, 0, 0);
    PrintText(listBase, "H", 0, -5);
    int rows = 0;
    const QImage image = r.Read();
    const QPoint at = r.Project(0, -5);
    for (int y = at.y() - 80; y <= at.y() + 5; ++y)
      if (CountColour(image, QRect(at.x(), y, 60, 1), kBlack, 0) > 0) ++rows;
    return rows;
  };
  const int smallAtOne = capitalHeight(sets.FontListSmall), largeAtOne = capitalHeight(sets.FontListLarge);
  EXPECT_LT(smallAtOne, largeAtOne);
  for (double ratio : {1.25, 1.5, 2.0, 3.0, 1.0}) {
    const TGlyphSets old = sets;
    UpdateGlyphSets(sets, ratio);
    EXPECT_EQ(sets.PixelRatio, ratio);
    // Hinting rounds a capital's height to whole pixels at each size: within a tenth and a pixel.
    EXPECT_NEAR(capitalHeight(sets.FontListSmall), smallAtOne * ratio, 0.1 * smallAtOne * ratio + 1)
        << "small, " << ratio;
    EXPECT_NEAR(capitalHeight(sets.FontListLarge), largeAtOne * ratio, 0.1 * largeAtOne * ratio + 1)
        << "large, " << ratio;
    // Each set is the face at its designed height times the ratio, rounded to a whole pixel
    // (at 1.25 the small one is 19 pixels, not 18).
    const auto picture = [&](GLuint listBase) {
      r.Draw(0, DefaultsFor(0));
      glColor3f(0, 0, 0);
      PrintText(listBase, "Hgx", 0, -5);
      return r.Read();
    };
    for (const auto& [listBase, height] : {std::pair{sets.FontListSmall, 15}, std::pair{sets.FontListLarge, 20}}) {
      const GLuint designed = glGenLists(256);
      BuildBitmapFont(designed, "Arial", static_cast<int>(std::lround(height * ratio)));
      EXPECT_EQ(picture(listBase), picture(designed)) << height << " pixels at ratio " << ratio;
      glDeleteLists(designed, 256);
    }
    for (GLuint code : {0u, 'H' + 0u, 255u}) {
      EXPECT_FALSE(glIsList(old.FontListSmall + code)) << "ratio " << ratio << ": the old small set is deleted";
      EXPECT_FALSE(glIsList(old.FontListLarge + code)) << "ratio " << ratio << ": the old large set is deleted";
      EXPECT_TRUE(glIsList(sets.FontListSmall + code) && glIsList(sets.FontListLarge + code));
    }
  }
  DeleteGlyphSets(sets);
  EXPECT_EQ(sets.PixelRatio, 0);
  EXPECT_EQ(GLErrorNow(), static_cast<unsigned>(GL_NO_ERROR));
}

namespace {
// The colour and the depth of every pixel of the picture as it stands.
struct ColourAndDepth {
  QImage colour;
  std::vector<GLfloat> depth;
  bool operator==(const ColourAndDepth&) const = default;
};
ColourAndDepth ReadColourAndDepth(const FrameRenderer& r) {
  ColourAndDepth picture{r.Read(), std::vector<GLfloat>(static_cast<size_t>(r.Width()) * r.Height())};
  glReadPixels(0, 0, r.Width(), r.Height(), GL_DEPTH_COMPONENT, GL_FLOAT, picture.depth.data());
  return picture;
}
}  // namespace

// Lines composed into one bitmap each give the pixels, colour and depth, of the glyph by
// glyph lists: every example's frame (both glyph sizes, in both projections, the axes on)
// and lines of every printable code placed at fractional positions across the edges of
// the picture and across a body nearer than the text, at display scales 1, 1.5 and 2.
TEST_F(Frame, ComposedLinesDrawWhatTheGlyphsDraw) {
  std::string codes;
  for (int code = 0x20; code < 0x100; ++code) codes += static_cast<char>(code);
  const struct {
    double x, y;                  // the start, in the scene's units at z = 0
  } starts[] = {{13.37, 0.21},    // inside, running out on the right
                {-11.5, 10.93},   // the top rows above the picture
                {-13.9, -10.71},  // the descenders below it
                {-2.2, -0.33},    // through the sphere of 7.2, which is nearer
                {-13.961, 4.4}};
  for (double ratio : {1.0, 1.5, 2.0}) {
    FrameRenderer r(static_cast<int>(640 * ratio), static_cast<int>(400 * ratio), ratio);
    ViewerState.ShowAxes = true;
    for (bool perspective : {true, false})
      for (int8_t code : AllCodes()) {
        ColourAndDepth pictures[2];
        for (bool compose : {false, true}) {
          ComposeTextLines = compose;
          r.Draw(code, DefaultsFor(code), perspective);
          pictures[compose] = ReadColourAndDepth(r);
        }
        EXPECT_TRUE(pictures[0] == pictures[1])
            << "example " << int(code) << ", scale " << ratio << ", perspective " << perspective;
      }
    EXPECT_GE(r.Glyphs().Lines->LineCount(), 3u) << "the frames drew composed lines";

    for (GLuint listBase : {r.Glyphs().FontListSmall, r.Glyphs().FontListLarge})
      for (size_t part = 0; part < codes.size(); part += 56) {
        ColourAndDepth pictures[2];
        for (bool compose : {false, true}) {
          ComposeTextLines = compose;
          r.Draw(2, DefaultsFor(2));
          ActiveTextLines = r.Glyphs().Lines.get();
          glColor3f(0.2f, 0.4f, 0.6f);
          for (const auto& start : starts) PrintText(listBase, codes.substr(part, 56), start.x, start.y);
          ActiveTextLines = nullptr;
          pictures[compose] = ReadColourAndDepth(r);
        }
        EXPECT_TRUE(pictures[0] == pictures[1]) << "codes from " << part + 0x20 << ", scale " << ratio
                                                << (listBase == r.Glyphs().FontListSmall ? ", small" : ", large");
        EXPECT_GT(CountColour(pictures[1].colour, pictures[1].colour.rect(), {51, 102, 153}, 1), 200);
      }
  }
  ComposeTextLines = true;
}

// The kept lines are bounded: the line used longest ago goes, its list deleted, and a
// line drawn again is drawn from the list it has.
TEST_F(Frame, ComposedLinesAreBoundedAndFreedWithTheGlyphSets) {
  FrameRenderer& r = Renderer();
  TGlyphSets sets;
  UpdateGlyphSets(sets, 1.0);
  r.Draw(0, DefaultsFor(0));
  ActiveTextLines = sets.Lines.get();
  auto print = [&](int k) { PrintText(sets.FontListSmall, "Zeile " + std::to_string(k), -10, 0); };
  auto lists = [] {
    std::vector<GLuint> names;
    for (GLuint list = 1; list < 65536; ++list)
      if (glIsList(list)) names.push_back(list);
    return names;
  };
  auto madeBy = [&](int k) {
    const std::vector<GLuint> before = lists();
    print(k);
    const std::vector<GLuint> after = lists();
    std::vector<GLuint> made;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(made));
    return made;
  };
  const std::vector<GLuint> first = madeBy(0), second = madeBy(1);
  ASSERT_EQ(first.size(), 1u) << "one list for a line";
  ASSERT_EQ(second.size(), 1u);
  EXPECT_TRUE(madeBy(0).empty()) << "a line drawn again is drawn from its list";
  for (size_t k = 2; k < TTextLines::kMaxLines; ++k) print(static_cast<int>(k));
  EXPECT_EQ(sets.Lines->LineCount(), TTextLines::kMaxLines);
  print(static_cast<int>(TTextLines::kMaxLines));  // one more: line 1 was used longest ago
  EXPECT_EQ(sets.Lines->LineCount(), TTextLines::kMaxLines);
  EXPECT_TRUE(glIsList(first[0])) << "line 0 was drawn after line 1";
  EXPECT_FALSE(glIsList(second[0])) << "line 1's list is deleted";

  // A new pixel ratio makes the sets again, and the lines with them: the same text is
  // composed anew from the new glyphs, even where the new sets get the old list numbers.
  std::shared_ptr<TTextLines> lines = sets.Lines;
  UpdateGlyphSets(sets, 2.0);
  EXPECT_EQ(lines->LineCount(), 0u);
  EXPECT_FALSE(glIsList(first[0])) << "freed with the glyph sets";
  ActiveTextLines = sets.Lines.get();
  QImage pictures[2];
  for (bool compose : {false, true}) {
    ComposeTextLines = compose;
    r.Draw(0, DefaultsFor(0));
    glColor3f(0, 0, 0);
    print(0);
    pictures[compose] = r.Read();
  }
  ComposeTextLines = true;
  EXPECT_EQ(pictures[0], pictures[1]);
  ActiveTextLines = nullptr;
  lines = sets.Lines;
  DeleteGlyphSets(sets);
  EXPECT_EQ(lines->LineCount(), 0u);
  EXPECT_EQ(GLErrorNow(), static_cast<unsigned>(GL_NO_ERROR));
}

TEST_F(Frame, UmlautCodesDrawTheirGlyphs) {
  FrameRenderer& r = Renderer();
  // Each pair differs only by the dots: the code with dots must set more pixels.
  const struct {
    const char* plain;
    const char* dotted;
  } pairs[] = {{"A", "\xC4"}, {"u", "\xFC"}};
  for (const auto& pair : pairs) {
    int count[2];
    const char* texts[2] = {pair.plain, pair.dotted};
    for (int k = 0; k < 2; ++k) {
      r.Draw(0, DefaultsFor(0));
      glColor3f(0, 0, 0);
      PrintText(r.Glyphs().FontListLarge, texts[k], 0, -5);
      count[k] = TextPixels(r.Read(), r.Project(0, -5), 30, 24);
    }
    EXPECT_GT(count[0], 10) << pair.plain;
    EXPECT_GT(count[1], count[0] + 3) << "code " << int(static_cast<unsigned char>(pair.dotted[0]));
  }
}

TEST_F(Frame, Example710ShowsItsNoticeAndNoBody) {
  FrameRenderer& r = Renderer();
  ViewerState.ShowAxes = false;
  const QImage image = r.Draw(31, DefaultsFor(31));
  EXPECT_GT(TextPixels(image, r.Project(-10, 0), 300, 20), 200);
  EXPECT_GT(TextPixels(image, r.Project(-2, -10), 100, 15), 50);
  EXPECT_EQ(CountColour(image, image.rect(), kCream, 0) + CountColour(image, image.rect(), kBlack, 0),
            image.width() * image.height());
}

// Bodies drawn from what the viewer keeps (spheres without their hidden back faces,
// surfaces from display lists) give the very bytes of the immediate path: every example,
// both projections, with and without axes, at several values (the sweep's extremes among
// them) and angles; what is kept stays bounded and goes with the cache.
TEST_F(Frame, KeptGeometryDrawsTheSamePixels) {
  FrameRenderer& r = Renderer();
  TGeometryCache cache;
  const int32_t values[][3] = {{0, 0, 10},    {0, 0, 0},
                               {20, -30, 41}, {-70, 40, 42},
                               {3, 7, 246},   {INT32_MIN, INT32_MAX, INT32_MIN},
                               {5, 1, -8},    {1000000000, -11, 255}};
  ChooseRotation(4);
  for (bool perspective : {true, false})
    for (bool axes : {false, true})
      for (int8_t code : AllCodes())
        for (size_t k = 0; k < std::size(values); ++k) {
          ViewerState.CurrentExample = code;
          ViewerState.PerspectiveProjection = perspective;
          ViewerState.ShowAxes = axes;
          ViewerState.RotationAngle = static_cast<float>(37 * k);
          TControlValues v;
          v.Wert1 = values[k][0], v.Wert2 = values[k][1], v.Wert3 = values[k][2];
          QImage pictures[3];
          for (int pass = 0; pass < 3; ++pass) {  // immediate, kept on first use, from the kept list
            r.MakeCurrent();
            DrawFrame(r.Glyphs(), r.Width(), r.Height(), v, pass == 0 ? nullptr : &cache);
            pictures[pass] = r.Read();
          }
          SCOPED_TRACE(testing::Message() << "code " << int(code) << (perspective ? " perspective" : " parallel")
                                          << (axes ? " with axes" : "") << ", values " << v.Wert1 << ", " << v.Wert2
                                          << ", " << v.Wert3 << ", angle " << ViewerState.RotationAngle);
          ASSERT_EQ(pictures[1], pictures[0]) << "first drawn with the cache";
          ASSERT_EQ(pictures[2], pictures[0]) << "drawn from what was kept";
          ASSERT_LE(cache.Spheres(), TGeometryCache::kSphereCapacity);
          ASSERT_LE(cache.Lists(), TGeometryCache::kListCapacity);
        }
  EXPECT_EQ(cache.Spheres(), TGeometryCache::kSphereCapacity) << "more spheres than it keeps went through it";
  EXPECT_EQ(cache.Lists(), 1u) << "the plane of 7.6";
  cache.Clear();
  EXPECT_EQ(cache.Spheres() + cache.Lists(), 0u);
  EXPECT_EQ(GLErrorNow(), static_cast<unsigned>(GL_NO_ERROR));
}

// A surface's list is made once per key: any field that differs makes another; the least
// recently used goes past the bound and OpenGL no longer knows its list; clearing deletes
// every list in OpenGL itself.
TEST_F(Frame, KeptSurfacesAreKeyedByEveryFieldAndReallyDeleted) {
  Renderer().MakeCurrent();
  TGeometryCache cache;
  std::map<int, GLuint> names;  // the list made for each key
  int made = 0;
  const auto draw = [&](const TGeometryKey& key, int id) {
    cache.DrawSurface(key, [&] {
      GLint list = 0;
      glGetIntegerv(GL_LIST_INDEX, &list);  // the list being compiled
      names[id] = static_cast<GLuint>(list);
      ++made;
    });
  };
  static const int functionA = 0, functionB = 0;
  const TGeometryKey base{{10, 5, 0, 0}, 2, {200, 200}, &functionA};
  std::vector<TGeometryKey> keys(6, base);
  keys[1].params[1] = 6;
  keys[2].paramCount = 3;
  keys[3].steps[0] = 100;
  keys[4].steps[1] = 100;
  keys[5].function = &functionB;
  ASSERT_GT(keys.size(), TGeometryCache::kListCapacity);
  for (size_t k = 0; k < 4; ++k) {
    draw(keys[k], static_cast<int>(k));
    draw(keys[k], static_cast<int>(k));  // the same key again: drawn from its list
    EXPECT_EQ(made, static_cast<int>(k) + 1) << "key " << k;
    EXPECT_TRUE(glIsList(names[static_cast<int>(k)]));
  }
  draw(keys[4], 4);  // one past the bound: key 0, the least recently used, goes
  EXPECT_EQ(made, 5);
  EXPECT_FALSE(glIsList(names[0])) << "the evicted list is deleted in OpenGL";
  for (int k : {1, 2, 3, 4}) EXPECT_TRUE(glIsList(names[k])) << k;
  draw(keys[1], 1);  // used again: now key 2 is the oldest
  draw(keys[5], 5);
  EXPECT_EQ(made, 6) << "a different point function is another surface";
  EXPECT_FALSE(glIsList(names[2]));
  EXPECT_TRUE(glIsList(names[1]));
  cache.Clear();
  for (int k : {1, 3, 4, 5}) EXPECT_FALSE(glIsList(names[k])) << "cleared: " << k;
  EXPECT_EQ(GLErrorNow(), static_cast<unsigned>(GL_NO_ERROR));
}

TEST_F(Frame, CodesWithoutABranchShowTheTitleOnly) {
  FrameRenderer& r = Renderer();
  const QImage reference = r.Draw(0, DefaultsFor(0));
  for (int code : {4, 10, 30, 32, 127, -1, -128}) {
    const QImage image = r.Draw(static_cast<int8_t>(code), DefaultsFor(0));
    EXPECT_EQ(image, reference) << "code " << code;
  }
}

// Whatever a branch changes inside DrawScene's bracket does not reach the next frame.
TEST_F(Frame, EveryBranchLeavesTheStartingState) {
  FrameRenderer r(320, 200);  // a context no other test has touched
  for (bool perspective : {true, false})
    for (int8_t code : AllCodes()) {
      ViewerState.ShowAxes = code % 2 == 1;
      GLfloat colourBefore[4];
      glGetFloatv(GL_CURRENT_COLOR, colourBefore);
      r.Draw(code, DefaultsFor(code), perspective);
      SCOPED_TRACE(testing::Message() << "code " << int(code) << (perspective ? " perspective" : " parallel"));
      EXPECT_EQ(GLErrorNow(), static_cast<unsigned>(GL_NO_ERROR));
      GLint depth = -1;
      glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);
      EXPECT_EQ(depth, 0);
      glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
      EXPECT_EQ(depth, 1);
      glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
      EXPECT_EQ(depth, 1);

      const struct {
        GLenum cap;
        GLboolean on;
      } enables[] = {{GL_DEPTH_TEST, GL_TRUE},   {GL_LIGHTING, GL_TRUE},   {GL_LIGHT0, GL_TRUE},
                     {GL_LIGHT1, GL_FALSE},      {GL_LIGHT2, GL_FALSE},    {GL_COLOR_MATERIAL, GL_FALSE},
                     {GL_NORMALIZE, GL_FALSE},   {GL_CULL_FACE, GL_FALSE}, {GL_BLEND, GL_FALSE},
                     {GL_LINE_STIPPLE, GL_FALSE}};
      for (const auto& e : enables) EXPECT_EQ(glIsEnabled(e.cap), e.on) << "enable 0x" << std::hex << e.cap;

      GLint value = 0;
      glGetIntegerv(GL_SHADE_MODEL, &value);
      EXPECT_EQ(value, GL_SMOOTH);
      glGetIntegerv(GL_FRONT_FACE, &value);
      EXPECT_EQ(value, GL_CCW);
      GLint modes[2];
      glGetIntegerv(GL_POLYGON_MODE, modes);
      EXPECT_EQ(modes[0], GL_FILL);

      GLfloat v[4];
      const struct {
        GLenum face, name;
        float expected[4];
      } materials[] = {{GL_FRONT, GL_AMBIENT, {0.2f, 0.2f, 0.2f, 1}}, {GL_FRONT, GL_DIFFUSE, {0.8f, 0.8f, 0.8f, 1}},
                       {GL_FRONT, GL_SPECULAR, {0, 0, 0, 1}},         {GL_BACK, GL_AMBIENT, {0.2f, 0.2f, 0.2f, 1}},
                       {GL_BACK, GL_DIFFUSE, {0.8f, 0.8f, 0.8f, 1}},  {GL_FRONT, GL_SHININESS, {0, 0, 0, 0}}};
      for (const auto& m : materials) {
        glGetMaterialfv(m.face, m.name, v);
        const int n = m.name == GL_SHININESS ? 1 : 4;
        for (int k = 0; k < n; ++k) EXPECT_FLOAT_EQ(v[k], m.expected[k]) << "material 0x" << std::hex << m.name;
      }
      glGetFloatv(GL_LIGHT_MODEL_AMBIENT, v);
      EXPECT_FLOAT_EQ(v[0], 0.2f);
      glGetFloatv(GL_LIGHT_MODEL_TWO_SIDE, v);
      EXPECT_EQ(v[0], 1.0f);
      const struct {
        GLenum light, name;
        float expected[4];
      } lights[] = {{GL_LIGHT1, GL_POSITION, {5, 5, 5, 0}},     {GL_LIGHT2, GL_POSITION, {5, 5, 5, 1}},
                    {GL_LIGHT1, GL_AMBIENT, {1, 1, 1, 1}},      {GL_LIGHT2, GL_DIFFUSE, {1, 1, 1, 1}},
                    {GL_LIGHT0, GL_AMBIENT, {0, 0, 0, 1}},      {GL_LIGHT0, GL_POSITION, {0, 0, 1, 0}},
                    {GL_LIGHT2, GL_SPOT_CUTOFF, {180, 0, 0, 0}}};
      for (const auto& l : lights) {
        glGetLightfv(l.light, l.name, v);
        const int n = l.name == GL_SPOT_CUTOFF ? 1 : 4;
        for (int k = 0; k < n; ++k) EXPECT_FLOAT_EQ(v[k], l.expected[k]) << "light 0x" << std::hex << l.light;
      }
      // The dispatcher's black is undone too: what is left is the axes' blue, or the
      // colour from before the frame.
      glGetFloatv(GL_CURRENT_COLOR, v);
      const GLfloat blue[4] = {0, 0, 1, 1};
      for (int k = 0; k < 4; ++k) EXPECT_EQ(v[k], ViewerState.ShowAxes ? blue[k] : colourBefore[k]);
      glGetFloatv(GL_COLOR_CLEAR_VALUE, v);
      EXPECT_FLOAT_EQ(v[2], 0.9f);
      glGetIntegerv(GL_LIST_BASE, &value);
      EXPECT_EQ(static_cast<GLuint>(value), 0u) << "the list base set by the texts is undone";
    }
}

namespace {
// A point function of the test's own: records each call and bends the square so that
// no two normals agree.
struct Call {
  float u, v;
};
std::vector<Call> calls;
void RecordingPoint(const float* params, int count, float u, float v, float& x, float& y, float& z) {
  EXPECT_EQ(count, 1);
  calls.push_back({u, v});
  x = u * params[0];
  y = v * params[0];
  z = u * v;
}

// The triangles OpenGL receives, through feedback mode: each as three window-space
// vertices with their lit colours.
struct Triangle {
  float x[3], y[3], z[3], red[3];
};
std::vector<Triangle> Feedback(const std::function<void()>& draw) {
  static std::vector<GLfloat> buffer(4000000);
  glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
  glRenderMode(GL_FEEDBACK);
  draw();
  const GLint n = glRenderMode(GL_RENDER);
  EXPECT_GE(n, 0) << "feedback buffer overflow";
  std::vector<Triangle> triangles;
  for (GLint i = 0; i < n;) {
    EXPECT_EQ(buffer[i], GL_POLYGON_TOKEN);
    EXPECT_EQ(buffer[i + 1], 3.0f);
    Triangle t;
    for (int k = 0; k < 3; ++k) {
      const GLfloat* v = &buffer[i + 2 + k * 7];  // x, y, z, r, g, b, a
      t.x[k] = v[0], t.y[k] = v[1], t.z[k] = v[2], t.red[k] = v[3];
    }
    triangles.push_back(t);
    i += 2 + 3 * 7;
  }
  return triangles;
}

// The plane example's view of the mesh: an orthographic box around it, light 0 along +z
// with a diffuse of 1 on a white material, so that red = 0.04 + n.z for each vertex.
void MeshSetUp() {
  glViewport(0, 0, 120, 60);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-6, 6, -3, 3, -2, 2);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const GLfloat white[4] = {1, 1, 1, 1};
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
}
}  // namespace

TEST_F(Frame, SurfaceMeshCallsThePointFunctionInUMajorOrderAndDrawsOneStripPerStep) {
  FrameRenderer r(120, 60);
  MeshSetUp();
  const float size[1] = {2};
  calls.clear();
  const auto triangles = Feedback([&] { DrawSurfaceMesh(1, 1, size, 1, RecordingPoint); });
  ASSERT_EQ(calls.size(), 4u);
  const float order[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(calls[k].u, order[k][0]);
    EXPECT_EQ(calls[k].v, order[k][1]);
  }
  EXPECT_EQ(triangles.size(), 2u) << "one strip of four vertices";
  // The last normal sent is the far corner's: (P[0][1] - P[1][1]) x (P[1][0] - P[1][1])
  // with P = (2u, 2v, uv): (-2, 0, -1) x (0, -2, -1) = (-2, -2, 4).
  GLfloat normal[3];
  glGetFloatv(GL_CURRENT_NORMAL, normal);
  EXPECT_EQ(normal[0], -2.0f);
  EXPECT_EQ(normal[1], -2.0f);
  EXPECT_EQ(normal[2], 4.0f);

  // Counts above 200 are 200; 0 draws nothing and calls nothing.
  calls.clear();
  const auto clamped = Feedback([&] { DrawSurfaceMesh(500, 3, size, 1, RecordingPoint); });
  const std::vector<Call> clampedCalls = calls;
  calls.clear();
  const auto exact = Feedback([&] { DrawSurfaceMesh(200, 3, size, 1, RecordingPoint); });
  ASSERT_EQ(clampedCalls.size(), calls.size());
  EXPECT_EQ(calls.size(), 201u * 4u);
  for (size_t k = 0; k < calls.size(); ++k)
    EXPECT_TRUE(clampedCalls[k].u == calls[k].u && clampedCalls[k].v == calls[k].v);
  ASSERT_EQ(clamped.size(), exact.size());
  EXPECT_EQ(exact.size(), 200u * 2u * 3u);
  EXPECT_EQ(std::memcmp(clamped.data(), exact.data(), exact.size() * sizeof(Triangle)), 0);
  calls.clear();
  EXPECT_TRUE(Feedback([&] { DrawSurfaceMesh(0, 5, size, 1, RecordingPoint); }).empty());
  EXPECT_TRUE(calls.empty());
}

TEST_F(Frame, PlaneOfTheSpotlightExample) {
  FrameRenderer r(120, 60);
  MeshSetUp();
  const float size[2] = {10, 5};
  const auto triangles = Feedback([&] { DrawSurfaceMesh(200, 200, size, 2, PlanePoint); });
  ASSERT_EQ(triangles.size(), 200u * 400u);
  // Window x = (X + 6) / 12 * 120, y = (Y + 3) / 6 * 60: the corners (-5, -2.5), (5, 2.5).
  float minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  int facingAway = 0, wrongNormal = 0;
  for (const Triangle& t : triangles) {
    for (int k = 0; k < 3; ++k) {
      minX = std::min(minX, t.x[k]), maxX = std::max(maxX, t.x[k]);
      minY = std::min(minY, t.y[k]), maxY = std::max(maxY, t.y[k]);
      // Global ambient 0.2 x 0.2 plus light 0's diffuse 1 x n.z: every normal is 0.00125 along z.
      if (std::abs(t.red[k] - (0.04f + 0.00125f)) > 1e-5f) ++wrongNormal;
    }
    const float area = (t.x[1] - t.x[0]) * (t.y[2] - t.y[0]) - (t.x[2] - t.x[0]) * (t.y[1] - t.y[0]);
    if (area <= 0) ++facingAway;
  }
  EXPECT_FLOAT_EQ(minX, 10.0f);
  EXPECT_FLOAT_EQ(maxX, 110.0f);
  EXPECT_FLOAT_EQ(minY, 5.0f);
  EXPECT_FLOAT_EQ(maxY, 55.0f);
  EXPECT_EQ(wrongNormal, 0);
  EXPECT_EQ(facingAway, 0) << "all triangles face +z";
  GLfloat normal[3];
  glGetFloatv(GL_CURRENT_NORMAL, normal);
  EXPECT_NEAR(normal[2], 0.00125f, 1e-8f);
  // The plane's points run in steps of 0.05 along x and 0.025 along y.
  float x, y, z;
  PlanePoint(size, 2, 1.0f / 200, 199.0f / 200, x, y, z);
  EXPECT_FLOAT_EQ(x, -4.95f);
  EXPECT_FLOAT_EQ(y, 2.475f);
  EXPECT_EQ(z, 0.0f);
}

int main(int argc, char** argv) { return RunRenderTests(argc, argv); }
