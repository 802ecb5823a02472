#include "tests/render_fixture.h"

#include <GL/glu.h>

#include <QApplication>
#include <QGuiApplication>
#include <cstdlib>

#include "platform/display.h"

int RunRenderTests(int argc, char** argv, bool widgets) {
  ::testing::InitGoogleTest(&argc, argv);
  std::string why;
  if (!CanOpenDisplay(why)) {
    std::fprintf(stderr, "these tests need an X display: %s\n", why.c_str());
    return 1;
  }
  PreferX11Platform();
  std::unique_ptr<QGuiApplication> app;
  if (widgets)
    app = std::make_unique<QApplication>(argc, argv);
  else
    app = std::make_unique<QGuiApplication>(argc, argv);
  InitGlut();
  return RUN_ALL_TESTS();
}

FrameRenderer::FrameRenderer(int width, int height) {
  std::string error;
  if (!target_.Create(width, height, error)) throw std::runtime_error(error);
  SetUpRenderingState();
}

QImage FrameRenderer::Draw(int8_t example, const TControlValues& controls, bool perspective) {
  ViewerState.CurrentExample = example;
  ViewerState.PerspectiveProjection = perspective;
  return Draw(controls);
}

QImage FrameRenderer::Draw(const TControlValues& controls) {
  target_.MakeCurrent();
  DrawFrame(Width(), Height(), controls);
  // The camera alone, as every text and example sees it at its start.
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  gluLookAt(0, 0, 30, 0, 0, 0, 0, 1, 0);
  glGetDoublev(GL_MODELVIEW_MATRIX, modelview_);
  glPopMatrix();
  glGetDoublev(GL_PROJECTION_MATRIX, projection_);
  glGetIntegerv(GL_VIEWPORT, viewport_);
  return target_.Read();
}

QPoint FrameRenderer::Project(double x, double y, double z) const {
  double wx, wy, wz;
  gluProject(x, y, z, modelview_, projection_, viewport_, &wx, &wy, &wz);
  return QPoint(static_cast<int>(wx), Height() - 1 - static_cast<int>(wy));
}

Rgb PixelAt(const QImage& image, QPoint p) {
  const QColor c = image.pixelColor(p);
  return {c.red(), c.green(), c.blue()};
}

::testing::AssertionResult ColourNear(const QImage& image, QPoint p, Rgb expected, int tolerance) {
  if (!image.rect().contains(p))
    return ::testing::AssertionFailure() << "(" << p.x() << ", " << p.y() << ") is outside the picture";
  const Rgb got = PixelAt(image, p);
  if (std::abs(got.r - expected.r) <= tolerance && std::abs(got.g - expected.g) <= tolerance &&
      std::abs(got.b - expected.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << p.x() << ", " << p.y() << ") is (" << got.r << ", "
                                       << got.g << ", " << got.b << "), expected (" << expected.r << ", "
                                       << expected.g << ", " << expected.b << ")";
}

int CountColour(const QImage& image, const QRect& rect, Rgb colour, int tolerance) {
  int count = 0;
  const QRect r = rect.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const Rgb p = PixelAt(image, QPoint(x, y));
      if (std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance &&
          std::abs(p.b - colour.b) <= tolerance)
        ++count;
    }
  return count;
}

TControlValues DefaultsFor(int8_t example) { return DropDownDefaults(example); }

void ResetViewerState() { ViewerState = TViewerState{}; ResetMotion(); }

unsigned GLErrorNow() { return glGetError(); }

std::unique_ptr<FrameRenderer> RendererTest::shared_;

void RendererTest::SetUp() { ResetViewerState(); }

void RendererTest::TearDownTestSuite() { shared_.reset(); }

FrameRenderer& RendererTest::Renderer() {
  if (!shared_) shared_ = std::make_unique<FrameRenderer>(640, 400);
  shared_->MakeCurrent();
  return *shared_;
}
