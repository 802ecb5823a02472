#include "platform/glyphs.h"

#include <algorithm>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

#include "platform/text1252.h"

std::vector<GlyphBitmap> RenderGlyphs(const char* faceName, int glyphHeight) {
  QFont font(QString::fromLatin1(faceName));
  // A negative height asks for the character (em) height, which is Qt's pixel size.
  font.setPixelSize(glyphHeight > 0 ? glyphHeight : 1);
  font.setStyleStrategy(QFont::NoAntialias);
  font.setHintingPreference(QFont::PreferFullHinting);
  QFontMetrics metrics(font);
  const int pad = metrics.height();
  const int baseline = pad + metrics.ascent();  // image row just below the baseline

  std::vector<GlyphBitmap> glyphs(256);
  for (int code = 0; code < 256; ++code) {
    GlyphBitmap& g = glyphs[code];
    const char32_t cp = UnicodeOf1252(static_cast<unsigned char>(code));
    const QString text = QString::fromUcs4(&cp, 1);
    g.advance = code < 0x20 ? 0.0f : static_cast<float>(metrics.horizontalAdvance(text));
    // Blank glyphs (blanks, control codes) get a 1 x 1 bitmap with no bit set: Mesa's
    // glCallLists drops the advance of a list whose bitmap has no size.
    g.width = g.height = 1;
    g.bits.assign(1, 0);
    if (code < 0x20) continue;  // control codes draw nothing

    QImage image(std::max(1, int(g.advance)) + 2 * pad, baseline + metrics.descent() + pad,
                 QImage::Format_Grayscale8);
    image.fill(0);
    {
      QPainter painter(&image);
      painter.setFont(font);
      painter.setPen(Qt::white);
      painter.drawText(pad, baseline, text);
    }
    // Trim to the pixels set, so that each list draws as little as it must.
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
      const uchar* row = image.constScanLine(y);
      for (int x = 0; x < image.width(); ++x)
        if (row[x] >= 128) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    }
    if (right < 0) continue;  // a blank glyph: only the advance
    g.width = right - left + 1;
    g.height = bottom - top + 1;
    g.xorig = static_cast<float>(pad - left);
    // Image row r spans heights baseline - r - 1 .. baseline - r above the baseline.
    g.yorig = static_cast<float>(bottom + 1 - baseline);
    const int rowBytes = (g.width + 7) / 8;
    g.bits.assign(static_cast<size_t>(rowBytes) * g.height, 0);
    for (int r = 0; r < g.height; ++r) {
      const uchar* src = image.constScanLine(bottom - r);
      uint8_t* dst = g.bits.data() + static_cast<size_t>(r) * rowBytes;
      for (int x = 0; x < g.width; ++x)
        if (src[left + x] >= 128) dst[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
  return glyphs;
}
