// The examples of the menu, written once: the menu, the snapshot tool, the benchmark and
// the tests read this table; the dispatcher and the rest of core reach it through what it
// hands in (core/example.h).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "core/example.h"
#include "core/frame.h"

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
