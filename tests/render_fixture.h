// Draws frames of the viewer offscreen and reads their pixels back, for tests that
// probe what the user would see.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPoint>
#include <memory>
#include <string>
#include <vector>

#include "core/context_resources.h"
#include "core/frame.h"
#include "platform/offscreen.h"

struct Rgb {
  int r, g, b;
};

// Creates the application object and glutInit once per test program. Call from main.
int RunRenderTests(int argc, char** argv, bool widgets = false);

// An offscreen context of its own with its glyph sets, drawing the viewer's frames.
class FrameRenderer {
 public:
  // A picture of width x height device pixels, with text as on a screen of this scale.
  FrameRenderer(int width, int height, double pixelRatio = 1.0);

  // Sets the viewer state that a test cares about and draws one frame.
  QImage Draw(int8_t example, const TControlValues& controls, bool perspective = true);
  QImage Draw(const TControlValues& controls);  // with the state as it stands

  // The picture as it stands (after drawing more into the last frame).
  QImage Read() const { return target_.Read(); }

  // The pixel of scene point (x, y, z) under the camera and projection of the last frame.
  QPoint Project(double x, double y, double z = 0) const;

  int Width() const { return target_.Width(); }
  int Height() const { return target_.Height(); }
  const TGlyphSets& Glyphs() const { return resources_.Glyphs(); }

  // Draws the bodies from display lists kept in this context, as the viewer does
  // (off, at first: immediately, as the lessons draw them).
  void KeepGeometry(bool keep) { resources_.KeepGeometry = keep; }
  const TGeometryCache& Geometry() const { return resources_.Geometry(); }
  TGeometryCache* KeptGeometry() { return &resources_.Geometry(); }
  void ForgetGeometry() {
    target_.MakeCurrent();
    resources_.Geometry().Clear();
  }

  void MakeCurrent() { target_.MakeCurrent(); }

 private:
  OffscreenTarget target_;
  TContextResources resources_;  // after target_: freed in it before it goes
  bool perspective_ = true;
};

// A fixture whose tests share one 640 x 400 renderer (it goes with the suite, before
// the application object does) and start from a fresh viewer state.
class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override;
  static void TearDownTestSuite();
  FrameRenderer& Renderer();

 private:
  static std::unique_ptr<FrameRenderer> shared_;
};

// Red, green and blue of a pixel.
Rgb PixelAt(const QImage& image, QPoint p);

// Matches when every channel is within `tolerance` of the expected value.
::testing::AssertionResult ColourNear(const QImage& image, QPoint p, Rgb expected, int tolerance = 2);

// How many pixels of the rectangle have exactly this colour (within tolerance).
int CountColour(const QImage& image, const QRect& rect, Rgb colour, int tolerance = 2);

// The default values that opening an example's drop-down writes.
TControlValues DefaultsFor(int8_t example);

// Resets the viewer state between tests.
void ResetViewerState();

// The process's resident memory in kB (VmRSS), -1 if unknown.
// A size in kB from /proc/self/status ("VmRSS", "RssAnon", ...); -1 when it is missing.
long StatusKilobytes(const std::string& field);
long ResidentKilobytes();

// The OpenGL error of the context, GL_NO_ERROR if none.
unsigned GLErrorNow();

// No example, then the codes of the example table.
const std::vector<int8_t>& AllCodes();

constexpr Rgb kCream{255, 255, 230};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
