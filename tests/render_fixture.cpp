/*
 * Runs a GoogleTest program whose tests draw viewer frames into an offscreen target and check the
 * pixels. A draw takes its settings from the global ViewerState, renders with the target's context
 * current and returns the picture as a QImage. Project then maps scene points to pixels of that
 * last frame, where the colour helpers can probe. The state outlives a draw, so the fixture resets
 * it before each test, while the renderer is kept for the whole suite.
 */
#include "tests/render_fixture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>

#include "examples/example_table.h"
#include "platform/startup.h"
#include "tests/scene_view.h"

int RunRenderTests(int argc, char** argv, bool widgets) {
  ::testing::InitGoogleTest(&argc, argv);
  // The window's remembered layout goes to a folder of this run, not the user's.
  QTemporaryDir settings;
  if (!settings.isValid()) return 1;
  qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
  // Declared after the settings folder, so the application is destroyed first and the folder still
  // exists while it shuts down.
  std::unique_ptr<QGuiApplication> app;
  if (widgets)
    app = StartApplication<QApplication>(argc, argv, "these tests need an X display");
  else
    app = StartApplication<QGuiApplication>(argc, argv, "these tests need an X display");
  if (!app) return 1;
  return RUN_ALL_TESTS();
}

FrameRenderer::FrameRenderer(int width, int height, double pixelRatio)
    : resources_([this] {
        // The lambda captures this, so a renderer has to stay at its address.
        target_.MakeCurrent();
        return true;
      }) {
  std::string error;
  // When this throws inside Renderer(), shared_ stays null and the next test tries again.
  if (!target_.Create(width, height, error)) throw std::runtime_error(error);
  resources_.KeepGeometry = false;
  resources_.Make(pixelRatio);
}

QImage FrameRenderer::Draw(int8_t example, const TControlValues& controls, bool perspective) {
  ViewerState.CurrentExample = example;
  ViewerState.PerspectiveProjection = perspective;
  return Draw(controls);
}

QImage FrameRenderer::Draw(const TControlValues& controls) {
  target_.MakeCurrent();
  // Remembered so that Project matches the drawn frame even if ViewerState changes afterwards.
  perspective_ = ViewerState.PerspectiveProjection;
  DrawFrame(Glyphs(), Width(), Height(), controls, resources_.KeptGeometry());
  return target_.Read();
}

QPoint FrameRenderer::Project(double x, double y, double z) const {
  return scene_view::Project(x, y, z, Width(), Height(), perspective_);
}

Rgb PixelAt(const QImage& image, QPoint p) {
  const QColor c = image.pixelColor(p);
  return {c.red(), c.green(), c.blue()};
}

::testing::AssertionResult ColourNear(const QImage& image, QPoint p, Rgb expected, int tolerance) {
  if (!image.rect().contains(p))
    return ::testing::AssertionFailure() << "(" << p.x() << ", " << p.y() << ") is outside the picture";
  const Rgb got = PixelAt(image, p);
  // With 230 expected and a tolerance of 2, 228 passes and 227 fails.
  if (std::abs(got.r - expected.r) <= tolerance && std::abs(got.g - expected.g) <= tolerance &&
      std::abs(got.b - expected.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << p.x() << ", " << p.y() << ") is (" << got.r << ", " << got.g
                                       << ", " << got.b << "), expected (" << expected.r << ", " << expected.g << ", "
                                       << expected.b << ")";
}

int CountColour(const QImage& image, const QRect& rect, Rgb colour, int tolerance) {
  int count = 0;
  // QRect's bottom and right are inclusive, hence <= in the loops; without an overlap they lie
  // before top and left, and the count is 0.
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

void ResetViewerState() { ViewerState = TViewerState{}; }

const std::vector<int8_t>& AllCodes() {
  static const std::vector<int8_t> codes = [] {
    std::vector<int8_t> all{0};
    for (const TExample& example : Examples) all.push_back(example.Code);
    return all;
  }();
  return codes;
}

long StatusKilobytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  // The colon stops a field from matching a longer name; stol skips the padding and stops at the
  // unit, so "VmRSS:   5120 kB" gives 5120.
  while (std::getline(status, line))
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  return -1;
}

long ResidentKilobytes() { return StatusKilobytes("VmRSS"); }

// Reading the error also clears it, so a second call does not repeat it.
unsigned GLErrorNow() { return glGetError(); }

std::unique_ptr<FrameRenderer> RendererTest::shared_;

void RendererTest::SetUp() { ResetViewerState(); }

// Left to static destruction, the renderer would be freed after main had already destroyed the
// application.
void RendererTest::TearDownTestSuite() { shared_.reset(); }

FrameRenderer& RendererTest::Renderer() {
  if (!shared_) shared_ = std::make_unique<FrameRenderer>(640, 400);
  // A test may have made another renderer's context current since the last call.
  shared_->MakeCurrent();
  return *shared_;
}
