// Texts in the picture are Windows-1252 bytes, one glyph list per byte. The sources
// stay UTF-8; each text is converted once.
#pragma once

#include <string>
#include <string_view>

// The Unicode character of a Windows-1252 code (0x80..0x9F by the code page's table,
// every other code as Latin-1).
char32_t UnicodeOf1252(unsigned char code);

// The Windows-1252 bytes of a UTF-8 text; a character the code page lacks becomes '?'.
std::string Win1252(std::string_view utf8);

// The UTF-8 text of Windows-1252 bytes.
std::string Utf8Of1252(std::string_view text);
