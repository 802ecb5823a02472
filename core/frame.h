// One frame of the viewer, shared by the main window, the snapshot tool and the tests:
// everything between "clear" and "swap", drawn into whichever GL context is current.
#pragma once

#include <GL/gl.h>

#include <memory>

#include "core/call_changes.h"
#include "core/viewer_state.h"

class TGeometryCache;
class TTextLines;

// The camera and view every frame is built on.
constexpr GLfloat kClearColor[4] = {1.0f, 1.0f, 0.9f, 1.0f};  // a pale cream
constexpr double kViewAngle = 50.0;                           // perspective: vertical field of view, degrees
constexpr double kParallelHalfWidth = 20.0;                   // parallel: x from -20 to 20, y in proportion
constexpr double kNearPlane = 1.0;
constexpr double kFarPlane = 100.0;
constexpr double kCameraDistance = 30.0;  // the eye on +z, looking at the origin, y up

// The twenty attribute groups of OpenGL 1.x: all that glPushAttrib can save.
constexpr GLbitfield kAllAttributeGroups = 0x000FFFFF;

// The two glyph sets (256 lists each) of the face "Arial" at 15 and 20 pixels, times the
// device pixel ratio they were made for. Display lists belong to the context that made
// them, so each context's owner keeps its own pair, made by SetUpRenderingState (or
// UpdateGlyphSets) and freed by DeleteGlyphSets in that context. The lines of text its
// frames draw are composed once and kept in the same context, with the sets.
struct TGlyphSets {
  GLuint FontListSmall = 0;
  GLuint FontListLarge = 0;
  double PixelRatio = 0;  // 0: not made
  std::shared_ptr<TTextLines> Lines;
};

// Everything a frame's picture is made of: a frame drawn from equal inputs is the same
// picture, so a viewer need not draw it again.
struct TFrameInputs {
  TViewerState state;       // as the frame left it
  TControlValues controls;  // as the spin edits held them
  int width = 0, height = 0;
  double pixelRatio = 0;
  TCallChanges changes;  // a student's, as core/frame_changes.h keeps them
  bool operator==(const TFrameInputs&) const = default;
};

// The viewport OpenGL reported back in the last frame.
extern GLint Viewport[4];

// FormCreate's OpenGL part once the context is current: the glyph sets for the device
// pixel ratio and the state every frame starts from (depth test, light 0, lighting,
// lights 1 and 2 configured but off, two-sided lighting).
void SetUpRenderingState(TGlyphSets& Glyphs, double DevicePixelRatio = 1.0);

// SetUpRenderingState without the glyph sets: the state every frame starts from. Made
// again (it sets what it sets, whatever was there) to record it with a frame.
void SetUpStartingState();

// Makes the glyph sets again when the device pixel ratio is no longer the one they were
// made for (the window moved to another screen, or the screen's scale changed); the
// old lists are deleted first. The context that owns them must be current.
void UpdateGlyphSets(TGlyphSets& Glyphs, double DevicePixelRatio);

// Frees the glyph sets; the context that made them must be current.
void DeleteGlyphSets(TGlyphSets& Glyphs);

// A region of the window (centre and size in pixels, rows from the bottom) that the
// projection is narrowed to, as gluPickMatrix does: OpenGL then clips away all that lies
// outside it, so that a feedback pass hands back only the polygons there.
struct TPickRegion {
  double x = 0, y = 0, width = 1, height = 1;
};

// Where a point of the picture (x to the right, y down, from the top left) shows the same
// place of the scene after the picture changes from oldWidth x oldHeight to newWidth x
// newHeight: the camera looks at the middle, and keeps the vertical angle of view in a
// perspective projection, the horizontal extent in a parallel one.
void SamePlaceInResizedPicture(double& x, double& y, double oldWidth, double oldHeight, double newWidth,
                               double newHeight, bool perspective);

// FormPaint without the swap: clear, viewport, projection, camera, axes, sampling of
// the spin edits into the viewer state, then DrawScene. With a geometry cache (of the
// current context), the examples' spheres and surfaces are drawn from what it keeps.
void DrawFrame(const TGlyphSets& Glyphs, int clientWidth, int clientHeight, const TControlValues& controls,
               TGeometryCache* Geometry = nullptr, const TPickRegion* Pick = nullptr);

// Title and chosen example inside a save and restore of all attributes.
void DrawScene(const TGlyphSets& Glyphs, TGeometryCache* Geometry = nullptr);
