// Frames drawn offscreen with the viewer's own frame routine, probed in pixels and with
// OpenGL queries.
#include <GL/glu.h>

#include "gltools/gltools.h"
#include "platform/text1252.h"
#include "tests/render_fixture.h"

namespace {
constexpr int8_t kAllCodes[] = {0, 1, 2, 3, 11, 12, 13, 21, 22, 23, 31};

class Frame : public ::testing::Test {
 protected:
  void SetUp() override { ResetViewerState(); }
  static void TearDownTestSuite() { shared.reset(); }
  // One context for the tests that only draw frames (it must go before the application).
  FrameRenderer& Renderer() {
    if (!shared) shared = std::make_unique<FrameRenderer>(640, 400);
    shared->MakeCurrent();
    return *shared;
  }
  static std::unique_ptr<FrameRenderer> shared;
};

std::unique_ptr<FrameRenderer> Frame::shared;

// Black pixels in the box a text of `height` pixels starting at p would cover.
int TextPixels(const QImage& image, QPoint p, int width, int height, Rgb colour = kBlack) {
  return CountColour(image, QRect(p.x() - 2, p.y() - height, width, height + 6), colour, 0);
}
}  // namespace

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
    PrintText(FontListSmall, text, -2, on ? -4 : -8);
    EXPECT_EQ(glIsEnabled(GL_BLEND), on ? GL_TRUE : GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_LIGHTING), on ? GL_TRUE : GL_FALSE);
    GLint base = 0;
    glGetIntegerv(GL_LIST_BASE, &base);
    EXPECT_EQ(static_cast<GLuint>(base), FontListSmall);
  }
  // White with lighting on and blending on: the text takes the current colour, unblended.
  glEnable(GL_BLEND);
  glBlendFunc(GL_ZERO, GL_ONE);  // would hide anything blended
  glEnable(GL_LIGHTING);
  glColor4f(1, 1, 1, 1);
  PrintText(FontListLarge, text, -2, 0);
  glDisable(GL_BLEND);
  const QImage image = r.Read();
  EXPECT_GT(TextPixels(image, r.Project(-2, 0), 80, 20, kWhite), 30);
  EXPECT_GT(TextPixels(image, r.Project(-2, -4), 80, 15), 20);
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
      PrintText(FontListLarge, texts[k], 0, -5);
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
    for (int8_t code : kAllCodes) {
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
      } enables[] = {{GL_DEPTH_TEST, GL_TRUE},      {GL_LIGHTING, GL_TRUE},   {GL_LIGHT0, GL_TRUE},
                     {GL_LIGHT1, GL_FALSE},         {GL_LIGHT2, GL_FALSE},    {GL_COLOR_MATERIAL, GL_FALSE},
                     {GL_NORMALIZE, GL_FALSE},      {GL_CULL_FACE, GL_FALSE}, {GL_BLEND, GL_FALSE},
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
      } lights[] = {{GL_LIGHT1, GL_POSITION, {5, 5, 5, 0}}, {GL_LIGHT2, GL_POSITION, {5, 5, 5, 1}},
                    {GL_LIGHT1, GL_AMBIENT, {1, 1, 1, 1}},  {GL_LIGHT2, GL_DIFFUSE, {1, 1, 1, 1}},
                    {GL_LIGHT0, GL_AMBIENT, {0, 0, 0, 1}},  {GL_LIGHT0, GL_POSITION, {0, 0, 1, 0}},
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

TEST_F(Frame, EmptyClientAreasDrawWithoutError) {
  for (auto [w, h] : {std::pair{1, 1}, {1, 300}, {300, 1}}) {
    FrameRenderer r(w, h);
    for (bool perspective : {true, false}) {
      r.Draw(0, DefaultsFor(0), perspective);
      EXPECT_EQ(GLErrorNow(), static_cast<unsigned>(GL_NO_ERROR)) << w << "x" << h;
    }
  }
  // A minimised window: the client area has no height or no width.
  FrameRenderer r(64, 64);
  for (auto [w, h] : {std::pair{64, 0}, {0, 64}, {0, 0}})
    for (bool perspective : {true, false}) {
      ViewerState.PerspectiveProjection = perspective;
      r.MakeCurrent();
      DrawFrame(w, h, DefaultsFor(0));
      EXPECT_EQ(GLErrorNow(), static_cast<unsigned>(GL_NO_ERROR)) << w << "x" << h;
    }
}

int main(int argc, char** argv) { return RunRenderTests(argc, argv); }
