/*
 * Converts text between UTF-8 and Windows-1252 by way of Unicode code points. Both directions
 * share the mapping in UnicodeOf1252: Utf8Of1252 applies it to each byte, while Win1252 searches
 * it backwards for each code point that NextCodePoint decodes.
 */
#include "platform/text1252.h"

namespace {
// 0x80..0x9F of Windows-1252; the five codes it leaves undefined keep their C1 value.
const char32_t kHighTable[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Needs i below s.size() and moves it past the bytes read, stopping at the end of s if a sequence
// is cut off. The first byte gives the length: E2 82 AC starts with 0x2, grows to 0x82, then to
// 0x20AC.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i++]);
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  char32_t cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
  for (; extra > 0 && i < s.size(); --extra) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  return cp;
}
}  // namespace

char32_t UnicodeOf1252(unsigned char code) { return (code >= 0x80 && code <= 0x9F) ? kHighTable[code - 0x80] : code; }

std::string Win1252(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp = NextCodePoint(utf8, i);
    char byte = '?';
    // The 256 characters all differ, so at most one code matches; without a match the '?' stays.
    for (int code = 0; code < 256; ++code)
      if (UnicodeOf1252(static_cast<unsigned char>(code)) == cp) {
        byte = static_cast<char>(code);
        break;
      }
    out.push_back(byte);
  }
  return out;
}

std::string Utf8Of1252(std::string_view text) {
  std::string utf8;
  for (const unsigned char code : text) {
    const char32_t c = UnicodeOf1252(code);  // below 0x10000: one to three bytes
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else if (c < 0x800) {
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      utf8 += static_cast<char>(0xE0 | (c >> 12));
      utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return utf8;
}
