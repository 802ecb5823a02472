// How a spin edit's text reads as a value, and which typed characters it takes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Leading blanks, an optional sign, then decimal digits or a "$" and hexadecimal
// digits, ending the text, within the signed 32-bit range: the number. Anything else
// (empty, a lone sign, a separator, letters, trailing blanks, out of range): none.
std::optional<int32_t> ParseSpinText(std::string_view text);

// ParseSpinText's number; a text that is none reads as 0.
int32_t ReadSpinText(std::string_view text);

// A value one step up or down, held at the ends of the 32-bit range.
int32_t StepSpinValue(int32_t value, int steps);
