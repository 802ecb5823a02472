#include "core/frame.h"

#include <GL/glu.h>

#include <cmath>

#include "core/call_listing.h"
#include "core/geometry_cache.h"
#include "core/vectors.h"
#include "gltools/gltools.h"

// Last: the frame's own calls are recorded with it (gltools/frame_record.h).
#include "gltools/recorded_frame_gl.h"

GLint Viewport[4] = {0, 0, 0, 0};

void UpdateGlyphSets(TGlyphSets& Glyphs, double DevicePixelRatio) {
  if (Glyphs.PixelRatio == DevicePixelRatio) return;
  DeleteGlyphSets(Glyphs);
  // The face heights 15 and 20 times the ratio, rounded.
  Glyphs.Lines = std::make_shared<TTextLines>();
  Glyphs.FontListSmall = glGenLists(256);
  Glyphs.Lines->AddGlyphSet(
      Glyphs.FontListSmall,
      BuildBitmapFont(Glyphs.FontListSmall, "Arial", static_cast<int>(std::lround(15 * DevicePixelRatio))));
  Glyphs.FontListLarge = glGenLists(256);
  Glyphs.Lines->AddGlyphSet(
      Glyphs.FontListLarge,
      BuildBitmapFont(Glyphs.FontListLarge, "Arial", static_cast<int>(std::lround(20 * DevicePixelRatio))));
  Glyphs.PixelRatio = DevicePixelRatio;
}

void SetUpRenderingState(TGlyphSets& Glyphs, double DevicePixelRatio) {
  UpdateGlyphSets(Glyphs, DevicePixelRatio);
  SetUpStartingState();
}

void SetUpStartingState() {
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHT0);
  glEnable(GL_LIGHTING);

  // Lights 1 and 2 white in all three colours. The modelview is still the identity, so
  // both positions are eye coordinates: light 1 shines from the direction (5, 5, 5),
  // light 2 stands at (5, 5, 5).
  for (GLenum light : {GL_LIGHT1, GL_LIGHT2})
    for (GLenum colour : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR}) glLightfv(light, colour, ColorWhite);
  SetVector4(LightVector, 5, 5, 5, 0);
  glLightfv(GL_LIGHT1, GL_POSITION, LightVector);
  SetVector4(LightVector, 5, 5, 5, 1);
  glLightfv(GL_LIGHT2, GL_POSITION, LightVector);

  glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 1.0f);
}

void DeleteGlyphSets(TGlyphSets& Glyphs) {
  if (Glyphs.FontListSmall != 0) glDeleteLists(Glyphs.FontListSmall, 256);
  if (Glyphs.FontListLarge != 0) glDeleteLists(Glyphs.FontListLarge, 256);
  if (Glyphs.Lines) Glyphs.Lines->Clear();
  Glyphs = TGlyphSets{};
}

void SamePlaceInResizedPicture(double& x, double& y, double oldWidth, double oldHeight, double newWidth,
                               double newHeight, bool perspective) {
  if (oldWidth <= 0 || oldHeight <= 0) return;
  // Pixels a scene unit takes scale with the height (gluPerspective's fixed fovy) or with
  // the width (glOrtho's fixed left and right); either way about the picture's middle.
  const double scale = perspective ? newHeight / oldHeight : newWidth / oldWidth;
  x = newWidth / 2 + (x - oldWidth / 2) * scale;
  y = newHeight / 2 + (y - oldHeight / 2) * scale;
}

void DrawFrame(const TGlyphSets& Glyphs, int clientWidth, int clientHeight, const TControlValues& controls,
               TGeometryCache* Geometry, const TPickRegion* Pick) {
  glClearColor(kClearColor[0], kClearColor[1], kClearColor[2], kClearColor[3]);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  glViewport(0, 0, clientWidth, clientHeight);
  glGetIntegerv(GL_VIEWPORT, Viewport);

  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // A client area without width or height (a minimised window) shows nothing; its
  // projection would be degenerate and glOrtho would reject it, so none is loaded.
  if (clientWidth > 0 && clientHeight > 0) {
    if (Pick != nullptr) gluPickMatrix(Pick->x, Pick->y, Pick->width, Pick->height, Viewport);
    if (ViewerState.PerspectiveProjection) {
      gluPerspective(kViewAngle, static_cast<double>(Viewport[2]) / static_cast<double>(Viewport[3]), kNearPlane,
                     kFarPlane);
    } else {
      const double left = -kParallelHalfWidth;
      const double right = -left;
      const double bottom = left * clientHeight / clientWidth;
      const double top = -bottom;
      glOrtho(left, right, bottom, top, kNearPlane, kFarPlane);
    }
  }

  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(0, 0, kCameraDistance, 0, 0, 0, 0, 1, 0);

  if (ViewerState.ShowAxes) {
    // The explanation's passes (which mark the bodies, in feedback mode) draw the lines
    // from a list the cache keeps, as they draw a cone: Mesa's feedback mode keeps every
    // immediate-mode vertex buffer it draws from, half a megabyte each, and the frames
    // on screen fill new ones all the time.
    if (CallListing.MarkBodies && Geometry != nullptr) {
      const TGeometryKey key{{5, 5, 5, 0}, 3, {0, 0}, reinterpret_cast<const void*>(&DrawAxes)};
      DrawAxes(5, 5, 5, 2, [&](const std::function<void()>& lines) { Geometry->DrawSurface(key, lines); });
    } else {
      DrawAxes(5, 5, 5, 2);
    }
  }

  ViewerState.Speed = controls.Speed;
  ViewerState.Value1 = controls.Wert1;
  ViewerState.Value2 = controls.Wert2;
  ViewerState.Value3 = controls.Wert3;

  DrawScene(Glyphs, Geometry);
}
