// Whatever a user types, every frame draws without an OpenGL error and leaves OpenGL as
// it found it: every example over extreme values, window sizes and angles.
#include <GL/glu.h>
#include <dlfcn.h>
#include <malloc.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <tuple>

#include "tests/render_fixture.h"

// The program's own gluNewQuadric and gluDeleteQuadric take precedence over GLU's, so
// the examples' calls come here first: the count of quadrics alive between frames.
namespace {
int liveQuadrics = 0;
}
extern "C" GLUquadric* gluNewQuadric() {
  static const auto next = reinterpret_cast<GLUquadric* (*)()>(dlsym(RTLD_NEXT, "gluNewQuadric"));
  GLUquadric* quadric = next();
  if (quadric != nullptr) ++liveQuadrics;
  return quadric;
}
extern "C" void gluDeleteQuadric(GLUquadric* quadric) {
  static const auto next = reinterpret_cast<void (*)(GLUquadric*)>(dlsym(RTLD_NEXT, "gluDeleteQuadric"));
  if (quadric != nullptr) --liveQuadrics;
  next(quadric);
}

namespace {
// Resident memory with the renderer's kept bodies let go, after the same few frames of
// the title alone (the driver frees some of a frame's buffers only frames later, and
// holds more after a large body than after a small one), and the heap's free pages let go.
long SettledKilobytes(FrameRenderer& r) {
  r.ForgetGeometry();
  for (int i = 0; i < 20; ++i) r.Draw(0, TControlValues{}, true);
  malloc_trim(0);
  return ResidentKilobytes();
}

const int32_t kValues[] = {INT32_MIN, -1000000000, -71, -70, -61, -60, -41,  -40,        -31,
                           -30,       -11,         -10, -9,  -1,  0,   1,    3,          4,
                           6,         7,           10,  41,  42,  255, 1000, 1000000000, INT32_MAX};

// Draws a frame and reports what it left behind: a GL error, a pushed attribute, an
// unbalanced matrix stack (7.6 leaves its rotation on the one modelview matrix, which
// the next frame reloads, so the depth stays one), a quadric that outlives the frame.
::testing::AssertionResult FrameIsClean(FrameRenderer& r, int8_t example, const TControlValues& values,
                                        bool perspective) {
  r.Draw(example, values, perspective);
  GLint attrib = -1, modelview = -1, projection = -1;
  const GLenum error = glGetError();
  glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &attrib);
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelview);
  glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projection);
  if (error == GL_NO_ERROR && attrib == 0 && modelview == 1 && projection == 1 && liveQuadrics == 0)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "example " << int(example) << " values (" << values.Wert1 << ", "
                                       << values.Wert2 << ", " << values.Wert3 << ") "
                                       << (perspective ? "perspective" : "parallel") << ": GL error 0x" << std::hex
                                       << error << std::dec << ", attribute stack " << attrib << ", modelview "
                                       << modelview << ", projection " << projection << ", quadrics alive "
                                       << liveQuadrics;
}

class Robustness : public ::testing::Test {
 protected:
  void SetUp() override { ResetViewerState(); }
};

}  // namespace

TEST_F(Robustness, EveryExampleSurvivesEveryValue) {
  FrameRenderer r(160, 100);
  const auto start = std::chrono::steady_clock::now();
  for (bool perspective : {true, false})
    for (int8_t code : AllCodes()) {
      const TControlValues defaults = DefaultsFor(code);
      for (int32_t v : kValues)
        for (int which = 0; which < 3; ++which) {
          TControlValues values = defaults;
          (which == 0 ? values.Wert1 : which == 1 ? values.Wert2 : values.Wert3) = v;
          ASSERT_TRUE(FrameIsClean(r, code, values, perspective));
        }
      // A few diagonals: all three values alike, and mixed extremes.
      for (auto [a, b, c] : {std::tuple{INT32_MIN, INT32_MIN, INT32_MIN},
                             {INT32_MAX, INT32_MAX, INT32_MAX},
                             {-60, -40, -10},
                             {-70, -30, 42},
                             {INT32_MAX, INT32_MIN, 41},
                             {7, 4, 1000000000}}) {
        TControlValues values;
        values.Wert1 = a, values.Wert2 = b, values.Wert3 = c;
        ASSERT_TRUE(FrameIsClean(r, code, values, perspective));
      }
    }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("value sweep: %.1f s\n", seconds);
}

TEST_F(Robustness, EveryExampleDrawsAtAnySize) {
  for (auto [w, h] : {std::pair{1, 1}, {1, 2000}, {2000, 1}, {3840, 2160}}) {
    FrameRenderer r(w, h);
    for (bool perspective : {true, false})
      for (int8_t code : AllCodes())
        ASSERT_TRUE(FrameIsClean(r, code, DefaultsFor(code), perspective)) << w << "x" << h;
  }
  // A minimised window: no height, no width, or neither.
  FrameRenderer r(64, 64);
  for (auto [w, h] : {std::pair{64, 0}, {0, 64}, {0, 0}})
    for (bool perspective : {true, false})
      for (int8_t code : AllCodes()) {
        ViewerState.CurrentExample = code;
        ViewerState.PerspectiveProjection = perspective;
        r.MakeCurrent();
        DrawFrame(r.Glyphs(), w, h, DefaultsFor(code));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << int(code) << " at " << w << "x" << h;
      }
}

// The angle is the sum of the speeds the ticks took: each frame samples the speed for
// the ticks after it and leaves the angle alone, whatever the speed and the angle.
TEST_F(Robustness, HugeAnglesAndSpeedsOnlyMoveTheAngle) {
  FrameRenderer r(160, 100);
  ChooseRotation(4);
  const std::vector<int8_t>& codes = AllCodes();
  for (int32_t speed : {INT32_MIN, INT32_MAX}) {
    ViewerState.RotationAngle = 0;
    ViewerState.Speed = 1;  // what the spin edit held before the first frame
    float previous = 0;
    for (int tick = 0; tick < 300; ++tick) {
      AdvanceRotation();
      const float angle = ViewerState.RotationAngle;
      ASSERT_TRUE(std::isfinite(angle));
      if (tick > 0) {
        ASSERT_TRUE(speed > 0 ? angle > previous : angle < previous) << "tick " << tick;
      }
      ViewerState.ShowAxes = tick % 2 == 0;
      const int8_t code = codes[tick % codes.size()];
      TControlValues values = DefaultsFor(code);
      values.Speed = speed;
      ASSERT_TRUE(FrameIsClean(r, code, values, tick % 3 != 0));
      ASSERT_EQ(ViewerState.RotationAngle, angle) << "the frame of code " << int(code) << " moved the angle";
      ASSERT_EQ(ViewerState.Speed, speed) << "the frame samples the speed";
      previous = angle;
    }
    // 1 from the first tick, then 299 ticks of the sampled speed; each sum is rounded
    // to a single, 2^-24 of the angle at most.
    const double expected = 1 + 299.0 * speed;
    EXPECT_NEAR(ViewerState.RotationAngle, expected, std::abs(expected) * 1e-5);
  }
  for (float angle : {16777217.0f, 2147483648.0f, -2147483648.0f, 3.0e38f})
    for (int8_t code : codes) {
      ViewerState.RotationAngle = angle;
      ASSERT_TRUE(FrameIsClean(r, code, DefaultsFor(code), true)) << "angle " << angle;
      EXPECT_EQ(ViewerState.RotationAngle, angle);
    }
}

// Twenty thousand frames over every example and the extreme values, the bodies kept as
// the viewer keeps them, keep resident memory within 2 MB of where it stood after the
// first 2,000 frames. The kept bodies are bounded by count (checked on every frame) and
// differ in size with what was drawn last, so both readings are taken with them let go.
// Measured: read right after a frame, resident memory swings by 30 MB with that frame
// and the few before it (the driver's heap in use between 33 and 70 MB); read after the
// same settling frames it stays within 1 MB over the whole stretch.
//
// What this guards: growth of a kilobyte or more per frame of one example (a glyph set
// or a Qt image made per frame and never freed, a driver buffer that keeps growing).
// What it does not: small blocks. A quadric that is never deleted keeps about 33 bytes,
// 54 KB over the stretch, within the noise of the driver's megabyte buffers (the heap
// in use swings by 70 KB between two runs of 500 frames of one example). Quadrics are
// therefore counted one by one in every frame of the other sweeps (FrameIsClean), and
// the sanitizer build's leak check at exit reports any other small block.
TEST_F(Robustness, TwentyThousandFramesKeepTheMemoryFlat) {
  FrameRenderer r(96, 64);
  r.KeepGeometry(true);  // as the viewer draws: its kept bodies must stay bounded too
  const std::vector<int8_t>& codes = AllCodes();
  long after2000 = 0;
  for (int frame = 1; frame <= 20000; ++frame) {
    const int8_t code = codes[frame % codes.size()];
    TControlValues values;
    values.Wert1 = kValues[frame % 27];
    values.Wert2 = kValues[(frame / 3) % 27];
    values.Wert3 = kValues[(frame / 7) % 27];
    ViewerState.ShowAxes = frame % 5 == 0;
    ViewerState.RotationAngle = static_cast<float>(frame);
    r.Draw(code, values, frame % 2 == 0);
    if (frame == 2000) after2000 = SettledKilobytes(r);
    EXPECT_LE(r.Geometry().Spheres(), TGeometryCache::kSphereCapacity);
    EXPECT_LE(r.Geometry().Lists(), TGeometryCache::kListCapacity);
  }
  const long after20000 = SettledKilobytes(r);
  std::printf("resident memory: %ld kB after frame 2000, %ld kB after frame 20000\n", after2000, after20000);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
#ifdef __SANITIZE_ADDRESS__
  // AddressSanitizer keeps freed memory in quarantine, so resident memory grows by
  // design there; its leak check at exit speaks for this build instead.
  return;
#endif
  EXPECT_LE(std::labs(after20000 - after2000), 2048)
      << after2000 << " kB after frame 2000, " << after20000 << " kB after frame 20000";
}

int main(int argc, char** argv) { return RunRenderTests(argc, argv); }
