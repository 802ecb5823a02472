// The scene dispatcher: title, then the branch of the chosen example, all inside one
// save and restore of every attribute so that no branch reaches the next frame.
#include "app/frame.h"
#include "examples/examples.h"
#include "gltools/gltools.h"
#include "platform/text1252.h"

namespace {
// Example 7.10 lives in another program; this one only says so.
void Example7_10Notice() {
  static const std::string line1 = Win1252("Das Beispiel 7.10, Nebel, befindet sich im Projekt TORVIN");
  static const std::string line2 = Win1252("Beispiel 7.10: Nebel");
  PrintText(FontListLarge, line1, -10, 0);
  PrintText(FontListSmall, line2, -2, -10);
}

using Branch = void (*)();

// Codes 0..31; the ten codes of the menu lead to a branch, all others to none.
constexpr Branch kBranches[32] = {
    nullptr,    Example7_1, Example7_2, Example7_3, nullptr,    nullptr,    nullptr,
    nullptr,    nullptr,    nullptr,    nullptr,    Example7_4, Example7_5, Example7_6,
    nullptr,    nullptr,    nullptr,    nullptr,    nullptr,    nullptr,    nullptr,
    Example7_7, Example7_8, Example7_9, nullptr,    nullptr,    nullptr,    nullptr,
    nullptr,    nullptr,    nullptr,    Example7_10Notice};
}  // namespace

void DrawScene() {
  static const std::string title = Win1252("Projekt KAVELMOR");
  // The twenty attribute groups of OpenGL 1.x (0xFFFFF).
  glPushAttrib(0x000FFFFF);
  glColor4f(0, 0, 0, 1);
  PrintText(FontListLarge, title, -6, 10);
  const int code = ViewerState.CurrentExample;  // signed 8-bit
  if (code >= 0 && code < 32 && kBranches[code] != nullptr) kBranches[code]();
  glPopAttrib();
}
