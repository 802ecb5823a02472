// The examples of the menu, written once: the dispatcher, the menu, the snapshot tool,
// the benchmark and the tests all read this table.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "core/frame.h"

// One line of an example's explanation: Windows-1252 text starting at (X, Y) under the camera.
struct TTextLine {
  std::string Text;
  double X, Y;
};

// A menu-bar drop-down; opening it writes its values into Wert1 to Wert3.
struct TDropDown {
  const char* Name;     // object name: Fall1bis, Fall11bis, ...
  const char* Caption;  // UTF-8, as the menu bar shows it
  int32_t Wert1, Wert2, Wert3;
};

// One example: how the menu shows it, how CurrentExample names it, what draws it.
struct TExample {
  int8_t Code;           // the value of CurrentExample
  const char* Label;     // "7.1" ... "7.10", as the snapshot tool takes it
  const char* ItemName;  // object name of its menu item: Fall1, Fall2, ...
  const char* Caption;   // UTF-8 caption of its menu item
  int DropDown;          // index into DropDowns
  void (*Branch)(const TGlyphSets& Glyphs);
  // The fixed lines it writes under its picture; those that name Value1, Value2 or
  // Value3 explain that value.
  std::span<const TTextLine> Lines;
};

extern const std::array<TDropDown, 4> DropDowns;
extern const std::array<TExample, 10> Examples;

// The example of a code, or nullptr.
const TExample* FindExample(int8_t code);

// What the example's lines say of value 1, 2 or 3: each line that names it, in UTF-8,
// one a line; empty where none does.
std::string ValueHelp(const TExample& example, int value);

// All the example's lines under the picture, in UTF-8, one a line, in their order.
std::string PictureLines(const TExample& example);

// The values opening the drop-down of an example writes into the spin edits; 0, 0, 0
// for a code no menu item has.
TControlValues DropDownDefaults(int8_t exampleCode);
