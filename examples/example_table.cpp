/*
 * Holds the menu's two tables and the lookups over them. An example row carries its code, its
 * drawing function, its text lines and the index of its drop-down, so a code leads through
 * FindExample to the row and from there to the drop-down's starting values. The two text functions
 * build their strings from a row's lines, converting them from Windows-1252 to UTF-8.
 */
#include "examples/example_table.h"

#include <cctype>

#include "examples/examples.h"
#include "platform/text1252.h"

// A row's position is its identity: the examples refer to it by index, so reordering rows means
// renumbering them there.
const std::array<TDropDown, 4> DropDowns = {{
    {"Fall1bis", "||  Beispiele 7.1 bis 7.3  ||", 0, 0, 10},
    {"Fall11bis", "Beispiele 7.4 bis 7.6   ||", 0, 0, 10},
    {"Fall21bis", "Beispiel 7.7 bis 7.9  ||", 0, 0, 0},
    {"Fall31bis", "Beispiel 7.10..  ||", 0, 0, 0},
}};

// Lines7_8 and Lines7_9 are constinit, so their spans can be copied here whichever file
// initialises first. Examples given {} yield empty text.
const std::array<TExample, 10> Examples = {{
    {1, "7.1", "Fall1", "Beispiel 7.1 (Cubus ohne und mit Licht 0)", 0, Example7_1, Lines7_1},
    {2, "7.2", "Fall2", "Beispiel 7.2 (Kugel mit Richtungs- und Positionslicht)", 0, Example7_2, Lines7_2},
    {3, "7.3", "Fall3", "Beispiel 7.3 (Um einen Quader rotierende Lichtquelle)", 0, Example7_3, Lines7_3},
    {11, "7.4", "Fall11", "Beispiel 7.4 (Um eine Kegelfläche rotierendes Punktlicht)", 1, Example7_4, {}},
    {12, "7.5", "Fall12", "Beispiel 7.5 (Kugel mit Punktlicht, FLAT und SMOOTH)", 1, Example7_5, Lines7_5},
    {13, "7.6", "Fall13", "Beispiel 7.6 (Ebene mit Spotlicht)", 1, Example7_6, Lines7_6},
    {21, "7.7", "Fall21", "Beispiel 7.7 (Körper und Lichtfarben)", 2, Example7_7, Lines7_7},
    {22, "7.8", "Fall22", "Beispiel 7.8 (glColorMaterial)", 2, Example7_8, Lines7_8},
    {23, "7.9", "Fall23", "Beispiel 7.9 (Spezielle Matarialfarben)", 2, Example7_9, Lines7_9},
    {31, "7.10", "Fall31", "Beispiel 7.10 (Nebel)", 3, Example7_10, {}},
}};

// For example 7.8, value 2 gives just "Grünanteil=0.1*Value2"; for 7.9, value 1 gives seven lines.
std::string ValueHelp(const TExample& example, int value) {
  const std::string name = "Value" + std::to_string(value);
  std::string help;
  for (const TTextLine& line : example.Lines) {
    const size_t at = line.Text.find(name);
    // "Value1" and not the start of "Value10"
    const size_t after = at + name.size();
    // The npos test must come first, since `after` has wrapped round when nothing was found. The
    // cast keeps bytes above 127 from reaching isdigit as negative numbers.
    if (at == std::string::npos ||
        (after < line.Text.size() && std::isdigit(static_cast<unsigned char>(line.Text[after]))))
      continue;
    if (!help.empty()) help += '\n';
    help += Utf8Of1252(line.Text);
  }
  return help;
}

std::string PictureLines(const TExample& example) {
  std::string lines;
  for (const TTextLine& line : example.Lines) {
    if (!lines.empty()) lines += '\n';
    lines += Utf8Of1252(line.Text);
  }
  return lines;
}

// Codes have gaps (3 is followed by 11), so they can't index the table. The pointer refers to the
// static row itself.
const TExample* FindExample(int8_t code) {
  for (const TExample& example : Examples)
    if (example.Code == code) return &example;
  return nullptr;
}

TControlValues DropDownDefaults(int8_t exampleCode) {
  TControlValues values;
  // These zeros are what an unknown code returns.
  values.Wert1 = values.Wert2 = values.Wert3 = 0;
  if (const TExample* example = FindExample(exampleCode)) {
    // Code 12, for instance, has index 1 and so takes the "Fall11bis" row.
    const TDropDown& menu = DropDowns[example->DropDown];
    values.Wert1 = menu.Wert1;
    values.Wert2 = menu.Wert2;
    values.Wert3 = menu.Wert3;
  }
  return values;
}

// What core reaches of the table, handed in before main.
[[maybe_unused]] const bool kHandedIn = (ExampleLookup = {Examples, &FindExample, &DropDownDefaults}, true);
