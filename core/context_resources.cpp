/*
 * Ties glyph sets and kept bodies to one context, which Free makes current itself, also from the
 * destructor.
 */
#include "core/context_resources.h"

#include <utility>

TContextResources::TContextResources(std::function<bool()> makeCurrent) : makeCurrent_(std::move(makeCurrent)) {}

TContextResources::~TContextResources() { Free(); }

void TContextResources::Make(double pixelRatio) { SetUpRenderingState(glyphs_, pixelRatio); }

void TContextResources::Update(double pixelRatio) { UpdateGlyphSets(glyphs_, pixelRatio); }

void TContextResources::Free() {
  const bool made = glyphs_.PixelRatio != 0 || geometry_.Lists() != 0 || geometry_.Spheres() != 0;
  // With nothing made, makeCurrent_ isn't called, so the destructor leaves the current context
  // alone.
  if (!made || !makeCurrent_()) return;
  DeleteGlyphSets(glyphs_);
  geometry_.Clear();
}
