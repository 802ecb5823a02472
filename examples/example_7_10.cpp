// Example 7.10: fog is shown by another program; this one only says so.
#include "examples/examples.h"
#include "examples/shared.h"

void Example7_10(const TGlyphSets& Glyphs) {
  static const std::string line1 = Win1252("Das Beispiel 7.10, Nebel, befindet sich im Projekt TORVIN");
  static const std::string line2 = Win1252("Beispiel 7.10: Nebel");
  PrintText(Glyphs.FontListLarge, line1, -10, 0);
  PrintText(Glyphs.FontListSmall, line2, -2, -10);
}
