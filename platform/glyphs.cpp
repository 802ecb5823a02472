#include "platform/glyphs.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/text1252.h"

namespace {
// The font file and face index fontconfig chooses for a family (Arial is Liberation
// Sans on Debian), as the desktop's own font matching would.
struct FontFile {
  std::string path;
  int index = 0;
};

FontFile MatchFont(const char* family) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  if (pattern == nullptr) throw std::runtime_error(std::string("no font pattern for ") + family);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  FontFile file;
  FcChar8* path = nullptr;
  if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
    file.path = reinterpret_cast<const char*>(path);
    FcPatternGetInteger(match, FC_INDEX, 0, &file.index);
  }
  if (match != nullptr) FcPatternDestroy(match);
  if (file.path.empty()) throw std::runtime_error(std::string("no font found for the face ") + family);
  return file;
}

struct LibraryDeleter {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDeleter {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
}  // namespace

std::vector<GlyphBitmap> RenderGlyphs(const char* faceName, int glyphHeight) {
  const FontFile file = MatchFont(faceName);
  FT_Library rawLibrary = nullptr;
  if (FT_Init_FreeType(&rawLibrary) != 0) throw std::runtime_error("FreeType cannot start");
  const std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library(rawLibrary);
  FT_Face rawFace = nullptr;
  if (FT_New_Face(library.get(), file.path.c_str(), file.index, &rawFace) != 0)
    throw std::runtime_error("FreeType cannot read the font " + file.path);
  const std::unique_ptr<FT_FaceRec_, FaceDeleter> face(rawFace);
  // The height is the em height in pixels, as a bitmap font of that size is asked for.
  FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(glyphHeight > 0 ? glyphHeight : 1));

  std::vector<GlyphBitmap> glyphs(256);
  for (int code = 0; code < 256; ++code) {
    GlyphBitmap& g = glyphs[code];
    // Blank glyphs (blanks, control codes) get a 1 x 1 bitmap with no bit set: Mesa's
    // glCallLists drops the advance of a list whose bitmap has no size.
    g.width = g.height = 1;
    g.bits.assign(1, 0);
    if (code < 0x20) continue;  // control codes draw nothing and do not advance

    // Fully hinted for one bit a pixel by FreeType's auto-hinter, which snaps each stem
    // to the face's standard width: every stem of a size is equally wide, as in a
    // bitmap font. (Liberation Sans' own instructions, in either of FreeType's
    // TrueType interpreters, leave the stems of l and L at 15 px 1 and 2 px wide.)
    const FT_UInt index = FT_Get_Char_Index(face.get(), UnicodeOf1252(static_cast<unsigned char>(code)));
    if (FT_Load_Glyph(face.get(), index, FT_LOAD_TARGET_MONO | FT_LOAD_FORCE_AUTOHINT) != 0) continue;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    g.advance = static_cast<float>((slot->advance.x + 32) >> 6);
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.width == 0 || bitmap.rows == 0) continue;  // a blank glyph: only the advance

    g.width = static_cast<int>(bitmap.width);
    g.height = static_cast<int>(bitmap.rows);
    g.xorig = static_cast<float>(-slot->bitmap_left);
    // bitmap_top is the top row's height above the baseline.
    g.yorig = static_cast<float>(g.height - slot->bitmap_top);
    const int rowBytes = (g.width + 7) / 8;
    g.bits.assign(static_cast<size_t>(rowBytes) * g.height, 0);
    // FreeType's rows run top to bottom, most significant bit first; OpenGL's bottom
    // to top.
    for (int r = 0; r < g.height; ++r) {
      const unsigned char* src = bitmap.buffer + static_cast<ptrdiff_t>(g.height - 1 - r) * bitmap.pitch;
      std::copy(src, src + rowBytes, g.bits.begin() + static_cast<ptrdiff_t>(r) * rowBytes);
    }
  }
  return glyphs;
}
