// Glyph bitmaps of a system font, for OpenGL bitmap display lists. Stands in for the
// font mapper and wglUseFontBitmaps: fontconfig finds the face ("Arial" is Liberation
// Sans on Debian) and FreeType renders each glyph once, fully hinted, one bit a pixel.
#pragma once

#include <cstdint>
#include <vector>

struct GlyphBitmap {
  int width = 0;    // pixels
  int height = 0;   // rows
  float xorig = 0;  // the origin's offset from the bitmap's left edge
  float yorig = 0;  // the origin's offset from the bitmap's bottom row
  float advance = 0;
  // Rows bottom to top, each padded to whole bytes, most significant bit first: the
  // layout glBitmap reads with an unpack alignment of 1.
  std::vector<uint8_t> bits;
};

// The 256 glyphs of Windows-1252 codes 0..255 of `faceName` with an em height of
// `glyphHeight` pixels. Throws std::runtime_error when no font can be found or read.
std::vector<GlyphBitmap> RenderGlyphs(const char* faceName, int glyphHeight);
