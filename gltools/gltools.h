// Drawing aids shared by the frame and the examples: coloured axes, bitmap glyph sets
// and text placed in the scene, the vector setter, and the subdivided parametric surface.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/glyphs.h"

// Three lines from the origin: x red, y green, z blue, unlit, with the given width.
// Leaves line stipple off and the current colour blue; restores line width and lighting.
// Given `Lines`, the lines and their colours (a glBegin ... glEnd block, no other state)
// are handed to it to draw, say from a display list; without it they are drawn as they are.
void DrawAxes(float XLength, float YLength, float ZLength, float LineWidth,
              const std::function<void(const std::function<void()>&)>& Lines = {});

// How a pixel marker looks: a point explained, or a place not explained yet.
enum class TMarkerStyle { Explained, Pending };

// A small crosshair around pixel (X, Y) (rows counted from the top) of a picture of
// Width x Height pixels: four arms edged in black so that it shows on any colour, scaled
// by the device pixel ratio; a point explained has whole white arms, a place not
// explained yet yellow arms broken in the middle. The pixel and its neighbours within a
// ratio's width stay untouched, so the point it marks can still be seen. Every state it
// changes (matrices, viewport, enables) is restored.
void DrawPixelMarker(int Width, int Height, int X, int Y, double PixelRatio,
                     TMarkerStyle Style = TMarkerStyle::Explained);

// A frame along the edges of a picture of Width x Height pixels, where the keyboard's
// focus is: white, two pixels wide times the device pixel ratio, edged inside in black so
// that it shows on any colour. Restores every state it changes, as DrawPixelMarker does.
void DrawFocusFrame(int Width, int Height, double PixelRatio);

// Fills the lists ListBase .. ListBase + 255 with the glyphs of Windows-1252 codes
// 0..255 of the face at an em height of GlyphHeight pixels. The lists must be reserved.
// Returns the glyphs, for composing whole lines of them (TTextLines).
std::vector<GlyphBitmap> BuildBitmapFont(GLuint ListBase, const char* FaceName, int GlyphHeight);

// Lines of text, each composed once into a single bitmap of its glyph set and kept as a
// display list of the context that made the glyph sets. One glBitmap a line in place of
// one a glyph: the same pixels, as each glyph's bitmap lands on whole pixels at its
// integer offset from the line's start (advances and origins are whole pixels). Holds
// at most kMaxLines lines and drops the one used longest ago.
class TTextLines {
 public:
  static constexpr size_t kMaxLines = 64;

  void AddGlyphSet(GLuint ListBase, std::vector<GlyphBitmap> Glyphs);
  // Draws the line at the current raster position as the glyph lists would, advancing
  // it as they would. False, drawing nothing, for a glyph set it does not know.
  bool Print(GLuint ListBase, const std::string& Text);
  // Deletes the kept lines and forgets the glyph sets; the context must be current.
  void Clear();
  size_t LineCount() const { return lines_.size(); }
  // The glyphs of a set, by its list base; null for a set it does not know.
  const std::vector<GlyphBitmap>* GlyphsOf(GLuint ListBase) const;

 private:
  struct Line {
    GLuint list = 0;
    uint64_t lastUse = 0;
  };
  std::map<GLuint, std::vector<GlyphBitmap>> glyphSets_;
  std::map<std::pair<GLuint, std::string>, Line> lines_;
  uint64_t uses_ = 0;
};

// The composed lines PrintText draws with while a frame draws its scene (nullptr: glyph
// by glyph), and whether it may (off: always glyph by glyph, as the lesson draws text).
extern TTextLines* ActiveTextLines;
extern bool ComposeTextLines;

// Writes Windows-1252 `Text` in the current colour, starting at (X, Y, 0) of the current
// modelview; nothing when that point is outside the view volume. Blending and lighting
// are off while it draws and restored after.
void PrintText(GLuint ListBase, const std::string& Text, double X, double Y);

// Fills a vector of four singles.
void SetVector4(float Target[4], float V0, float V1, float V2, float V3);

// The parametric surface: a point function of (u, v) in [0, 1] x [0, 1] and its parameters.
typedef void (*SurfacePointProc)(const float* Params, int ParamCount, float u, float v, float& X, float& Y, float& Z);

// Samples the surface on a grid of USteps x VSteps (each limited to 200), derives a normal
// per grid point from its neighbours and draws one triangle strip per u step.
void DrawSurfaceMesh(uint32_t USteps, uint32_t VSteps, const float* Params, int ParamCount, SurfacePointProc PointProc);
