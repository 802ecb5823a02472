#include "gltools/gltools.h"

#include <cstring>

#include "platform/glyphs.h"

void DrawAxes(float XLength, float YLength, float ZLength, float LineWidth) {
  glDisable(GL_LINE_STIPPLE);
  GLfloat oldWidth = 1.0f;
  glGetFloatv(GL_LINE_WIDTH, &oldWidth);
  glLineWidth(LineWidth);
  const GLboolean lighting = glIsEnabled(GL_LIGHTING);
  if (lighting) glDisable(GL_LIGHTING);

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

  if (lighting) glEnable(GL_LIGHTING);
  glLineWidth(oldWidth);
}

void BuildBitmapFont(GLuint ListBase, const char* FaceName, int GlyphHeight) {
  const std::vector<GlyphBitmap> glyphs = RenderGlyphs(FaceName, GlyphHeight);
  // The bitmaps are packed to whole bytes per row; glBitmap copies them into the list
  // under the unpack state of this moment, so set it and put it back.
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
  glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
  for (GLuint code = 0; code < 256; ++code) {
    const GlyphBitmap& g = glyphs[code];
    glNewList(ListBase + code, GL_COMPILE);
    glBitmap(g.width, g.height, g.xorig, g.yorig, g.advance, 0.0f,
             g.bits.data());
    glEndList();
  }
  glPopClientAttrib();
}

void PrintText(GLuint ListBase, const std::string& Text, double X, double Y) {
  const GLboolean blend = glIsEnabled(GL_BLEND);
  const GLboolean lighting = glIsEnabled(GL_LIGHTING);
  if (blend) glDisable(GL_BLEND);
  if (lighting) glDisable(GL_LIGHTING);
  glListBase(ListBase);
  glRasterPos2f(static_cast<GLfloat>(X), static_cast<GLfloat>(Y));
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
