// What an example is, and how core reaches the examples without knowing them. The
// table of the examples (examples/example_table.h) lives with the examples it names;
// core draws, writes and reads an example through what that table hands in here
// before main.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/viewer_state.h"

struct TGlyphSets;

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

// The examples as core reaches them: the table's own list and lookups, handed in by
// examples/example_table.cpp as the program starts. Until then (and in a program
// without the examples) there are none: every code draws the title only.
struct TExampleLookup {
  std::span<const TExample> examples;  // Examples
  // the table's FindExample
  const TExample* (*find)(int8_t code) = [](int8_t) -> const TExample* { return nullptr; };
  // the table's DropDownDefaults
  TControlValues (*dropDownDefaults)(int8_t code) = [](int8_t) {
    TControlValues values;
    values.Wert1 = values.Wert2 = values.Wert3 = 0;
    return values;
  };
};
inline TExampleLookup ExampleLookup;
