// What a GL context keeps for the frames it draws: its glyph sets (with the lines of text
// composed from them) and the bodies kept as display lists and arrays. Each context has
// one owner of these (the main window, the snapshot tool, a test's renderer, the
// benchmark), which makes them in that context, makes the glyph sets again for another
// pixel ratio and frees everything in that context before it goes.
#pragma once

#include <functional>

#include "core/frame.h"
#include "core/geometry_cache.h"

class TContextResources {
 public:
  // `makeCurrent` makes the owning context current and says whether it could (false when
  // the context is gone or was never made); freeing uses it.
  explicit TContextResources(std::function<bool()> makeCurrent);
  TContextResources(const TContextResources&) = delete;
  TContextResources& operator=(const TContextResources&) = delete;
  // Frees what is left, in the owning context.
  ~TContextResources();

  // The glyph sets for this pixel ratio and the state every frame starts from, in the
  // owning context, which must be current.
  void Make(double pixelRatio = 1.0);
  // The glyph sets again when the pixel ratio is another (the context must be current).
  void Update(double pixelRatio);
  // Makes the owning context current and frees the glyph sets, their lines and the kept
  // bodies; nothing when nothing is made or the context cannot be made current.
  void Free();

  const TGlyphSets& Glyphs() const { return glyphs_; }
  TGeometryCache& Geometry() { return geometry_; }
  const TGeometryCache& Geometry() const { return geometry_; }

  // With KeepGeometry off every body is drawn immediately, as the lessons draw them.
  bool KeepGeometry = true;
  // The cache a frame draws with: nullptr with KeepGeometry off.
  TGeometryCache* KeptGeometry() { return KeepGeometry ? &geometry_ : nullptr; }

 private:
  std::function<bool()> makeCurrent_;
  TGlyphSets glyphs_;
  TGeometryCache geometry_;
};
