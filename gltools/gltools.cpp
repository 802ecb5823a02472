#include "gltools/gltools.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/glyphs.h"

// Last: the axes and the text are recorded with the frame (gltools/frame_record.h).
#include "gltools/recorded_frame_gl.h"

namespace {
// Sets up drawing in whole device pixels over the finished picture (rows from the bottom,
// as OpenGL counts them), with nothing on that would change the colours given; EndPixels
// puts every state back.
void BeginPixels(int Width, int Height) {
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, Width, 0, Height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glViewport(0, 0, Width, Height);
  for (GLenum off : {GL_LIGHTING, GL_DEPTH_TEST, GL_CULL_FACE, GL_BLEND, GL_SCISSOR_TEST, GL_TEXTURE_2D, GL_FOG,
                     GL_ALPHA_TEST, GL_STENCIL_TEST, GL_COLOR_LOGIC_OP, GL_POLYGON_STIPPLE})
    glDisable(off);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void EndPixels() {
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glPopAttrib();
}
}  // namespace

void DrawPixelMarker(int Width, int Height, int X, int Y, double PixelRatio, TMarkerStyle Style) {
  BeginPixels(Width, Height);
  // In whole pixels, rows from the bottom as OpenGL counts them: rectangles cover
  // exactly the pixels inside them.
  const int t = std::max(1, static_cast<int>(PixelRatio + 0.5));  // an arm's width
  const int gap = 3 * t, arm = 8 * t;
  const int x = X, y = Height - 1 - Y;
  struct Arm {
    int x0, y0, x1, y1;  // the pixels x0..x1 - 1, y0..y1 - 1
  };
  const int half = t / 2;
  const Arm whole[4] = {{x - gap - arm, y - half, x - gap, y - half + t},
                        {x + 1 + gap, y - half, x + 1 + gap + arm, y - half + t},
                        {x - half, y - gap - arm, x - half + t, y - gap},
                        {x - half, y + 1 + gap, x - half + t, y + 1 + gap + arm}};
  // A place not explained yet: each arm broken into two dashes, with its edge between them.
  std::vector<Arm> arms;
  for (const Arm& a : whole) {
    if (Style == TMarkerStyle::Explained) {
      arms.push_back(a);
      continue;
    }
    const bool across = a.y1 - a.y0 == t;
    const int start = across ? a.x0 : a.y0, dash = (arm - 2 * t) / 2;
    for (const int from : {start, start + arm - dash})
      arms.push_back(across ? Arm{from, a.y0, from + dash, a.y1} : Arm{a.x0, from, a.x1, from + dash});
  }
  glColor3f(0, 0, 0);
  for (const Arm& a : arms) glRecti(a.x0 - t, a.y0 - t, a.x1 + t, a.y1 + t);
  if (Style == TMarkerStyle::Explained)
    glColor3f(1, 1, 1);
  else
    glColor3f(1, 0.85f, 0);
  for (const Arm& a : arms) glRecti(a.x0, a.y0, a.x1, a.y1);
  EndPixels();
}

void DrawFocusFrame(int Width, int Height, double PixelRatio) {
  BeginPixels(Width, Height);
  const int t = std::max(1, static_cast<int>(PixelRatio + 0.5));
  // A ring of the given width, `inset` pixels in from the picture's edges.
  const auto ring = [&](int inset, int width) {
    const int x0 = inset, y0 = inset, x1 = Width - inset, y1 = Height - inset;
    glRecti(x0, y0, x1, y0 + width);
    glRecti(x0, y1 - width, x1, y1);
    glRecti(x0, y0 + width, x0 + width, y1 - width);
    glRecti(x1 - width, y0 + width, x1, y1 - width);
  };
  glColor3f(1, 1, 1);
  ring(0, 2 * t);
  glColor3f(0, 0, 0);
  ring(2 * t, t);
  EndPixels();
}

void DrawAxes(float XLength, float YLength, float ZLength, float LineWidth,
              const std::function<void(const std::function<void()>&)>& Lines) {
  glDisable(GL_LINE_STIPPLE);
  GLfloat oldWidth = 1.0f;
  glGetFloatv(GL_LINE_WIDTH, &oldWidth);
  glLineWidth(LineWidth);
  const GLboolean lighting = glIsEnabled(GL_LIGHTING);
  if (lighting) glDisable(GL_LIGHTING);

  const auto lines = [&] {
    glBegin(GL_LINES);
    glColor3f(1, 0, 0);
    glVertex3f(0, 0, 0);
    glVertex3f(XLength, 0, 0);
    glColor3f(0, 1, 0);
    glVertex3f(0, 0, 0);
    glVertex3f(0, YLength, 0);
    glColor3f(0, 0, 1);
    glVertex3f(0, 0, 0);
    glVertex3f(0, 0, ZLength);
    glEnd();
  };
  if (Lines)
    Lines(lines);
  else
    lines();

  if (lighting) glEnable(GL_LIGHTING);
  glLineWidth(oldWidth);
}

namespace {
// Bitmaps are packed to whole bytes per row; glBitmap copies them into a list under the
// unpack state of that moment, so it is set for the copy and put back after.
void SetUnpackForBitmaps() {
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
  glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
}

void CompileBitmap(GLuint list, const GlyphBitmap& g) {
  glNewList(list, GL_COMPILE);
  glBitmap(g.width, g.height, g.xorig, g.yorig, g.advance, 0.0f, g.bits.data());
  glEndList();
}

bool Blank(const GlyphBitmap& g) {
  return std::all_of(g.bits.begin(), g.bits.end(), [](uint8_t b) { return b == 0; });
}

// The glyphs of `text` set side by side in one bitmap. glBitmap puts a bitmap's lower
// left corner at floor(raster x - xorig): with whole-pixel origins and advances, glyph
// k lands at the line's start plus (advance so far - its xorig), whatever the fraction
// of the raster position, so the line's bitmap gets each glyph at that offset.
GlyphBitmap ComposeLine(const std::vector<GlyphBitmap>& glyphs, const std::string& text) {
  struct Placed {
    const GlyphBitmap* glyph;
    int x, y;
  };
  std::vector<Placed> placed;
  float advance = 0;
  int left = INT_MAX, right = INT_MIN, bottom = INT_MAX, top = INT_MIN;
  for (const unsigned char code : text) {
    const GlyphBitmap& g = glyphs[code];
    if (!Blank(g)) {
      const Placed p{&g, static_cast<int>(advance - g.xorig), static_cast<int>(-g.yorig)};
      placed.push_back(p);
      left = std::min(left, p.x), right = std::max(right, p.x + g.width);
      bottom = std::min(bottom, p.y), top = std::max(top, p.y + g.height);
    }
    advance += g.advance;
  }
  GlyphBitmap line;
  line.advance = advance;
  if (placed.empty()) {  // only blanks: a bitmap of one clear pixel keeps the advance
    line.width = line.height = 1;
    line.bits.assign(1, 0);
    return line;
  }
  line.width = right - left;
  line.height = top - bottom;
  line.xorig = static_cast<float>(-left);
  line.yorig = static_cast<float>(-bottom);
  const int rowBytes = (line.width + 7) / 8;
  line.bits.assign(static_cast<size_t>(rowBytes) * line.height, 0);
  for (const Placed& p : placed) {
    const GlyphBitmap& g = *p.glyph;
    const int glyphRowBytes = (g.width + 7) / 8;
    for (int r = 0; r < g.height; ++r)
      for (int c = 0; c < g.width; ++c) {
        if (((g.bits[static_cast<size_t>(r * glyphRowBytes + c / 8)] >> (7 - c % 8)) & 1) == 0) continue;
        const int x = p.x - left + c, y = p.y - bottom + r;
        line.bits[static_cast<size_t>(y * rowBytes + x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
  }
  return line;
}
}  // namespace

std::vector<GlyphBitmap> BuildBitmapFont(GLuint ListBase, const char* FaceName, int GlyphHeight) {
  std::vector<GlyphBitmap> glyphs = RenderGlyphs(FaceName, GlyphHeight);
  SetUnpackForBitmaps();
  for (GLuint code = 0; code < 256; ++code) CompileBitmap(ListBase + code, glyphs[code]);
  glPopClientAttrib();
  return glyphs;
}

TTextLines* ActiveTextLines = nullptr;
bool ComposeTextLines = true;

void TTextLines::AddGlyphSet(GLuint ListBase, std::vector<GlyphBitmap> Glyphs) {
  if (Glyphs.size() == 256) glyphSets_[ListBase] = std::move(Glyphs);
}

bool TTextLines::Print(GLuint ListBase, const std::string& Text) {
  const auto set = glyphSets_.find(ListBase);
  if (set == glyphSets_.end()) return false;
  // The glyph lists are called up to the first NUL, as glCallLists is given strlen.
  std::pair<GLuint, std::string> key(ListBase, std::string(Text.c_str()));
  if (key.second.empty()) return true;
  auto found = lines_.find(key);
  if (found == lines_.end()) {
    if (lines_.size() >= kMaxLines) {
      const auto oldest = std::min_element(lines_.begin(), lines_.end(), [](const auto& a, const auto& b) {
        return a.second.lastUse < b.second.lastUse;
      });
      glDeleteLists(oldest->second.list, 1);
      lines_.erase(oldest);
    }
    const GLuint list = glGenLists(1);
    if (list == 0) return false;
    SetUnpackForBitmaps();
    CompileBitmap(list, ComposeLine(set->second, key.second));
    glPopClientAttrib();
    found = lines_.emplace(std::move(key), Line{list, 0}).first;
  }
  found->second.lastUse = ++uses_;
  glCallList(found->second.list);
  return true;
}

const std::vector<GlyphBitmap>* TTextLines::GlyphsOf(GLuint ListBase) const {
  const auto set = glyphSets_.find(ListBase);
  return set == glyphSets_.end() ? nullptr : &set->second;
}

void TTextLines::Clear() {
  for (const auto& [key, line] : lines_) glDeleteLists(line.list, 1);
  lines_.clear();
  glyphSets_.clear();
}

void PrintText(GLuint ListBase, const std::string& Text, double X, double Y) {
  const GLboolean blend = glIsEnabled(GL_BLEND);
  const GLboolean lighting = glIsEnabled(GL_LIGHTING);
  if (blend) glDisable(GL_BLEND);
  if (lighting) glDisable(GL_LIGHTING);
  glListBase(ListBase);
  glRasterPos2f(static_cast<GLfloat>(X), static_cast<GLfloat>(Y));
  if (FrameRecord)
    FrameRecord->Text(ListBase, Text.c_str(), ActiveTextLines ? ActiveTextLines->GlyphsOf(ListBase) : nullptr);
  if (!(ComposeTextLines && ActiveTextLines != nullptr && ActiveTextLines->Print(ListBase, Text)))
    glCallLists(static_cast<GLsizei>(std::strlen(Text.c_str())), GL_UNSIGNED_BYTE, Text.c_str());
  if (blend) glEnable(GL_BLEND);
  if (lighting) glEnable(GL_LIGHTING);
}

void SetVector4(float Target[4], float V0, float V1, float V2, float V3) {
  Target[0] = V0;
  Target[1] = V1;
  Target[2] = V2;
  Target[3] = V3;
}
