// Numbers in German text: the Lichtrechnung, the refusals of a typed or dragged value,
// the pane's headers. A decimal comma, no group separators, and "; " between the parts
// of a tuple, so that "(1,000; 0,000; 0,000)" cannot be read as more or fewer numbers.
// The same in every locale: the text is German whatever LC_NUMERIC says. (snprintf and
// streams follow LC_NUMERIC, which Qt sets from the environment; std::to_chars does not,
// so everything here goes through it.) The listing and anything in C syntax keep C's
// form (gl_text.h's ShortestText).
#pragma once

#include <array>
#include <cstddef>
#include <string>

// `decimals` places after the comma, rounded: GermanNumber(0.84, 3) is "0,840". Never
// "-0,000": a value that rounds to zero has no sign. NaN and infinities as words.
std::string GermanNumber(double value, int decimals);

// Up to `decimals` places, without trailing zeros: 0,84 and 1 rather than 0,840 and 1,000.
std::string GermanShort(double value, int decimals = 3);

// The shortest text that reads back as the float (or the double): 0,1 and 130 and
// -1,5e+10, as a student typed it or as the listing shows it, with the comma.
std::string GermanShortest(float value);
std::string GermanShortest(double value);

// A value in a refusal: "nicht 90,5". As the float it came from where it fits one (0,1,
// not 0,10000000149), else as typed.
std::string GermanTyped(double value);

// The bodies' angle as a person reads it: the same turn within 0 to 360 degrees (594
// and -126 are 234). The frame itself turns by the angle as it stands.
double AngleWithinCircle(double degrees);

// "24,5°": an angle in degrees.
std::string GermanAngle(double degrees, int decimals = 1);

// "(1,000; 0,000; 0,000)": each part as GermanNumber(part, decimals), or as GermanShort
// where `shortened`.
std::string GermanTuple(const double* values, size_t count, int decimals, bool shortened = false);
template <size_t N>
std::string GermanTuple(const std::array<double, N>& values, int decimals, bool shortened = false) {
  return GermanTuple(values.data(), N, decimals, shortened);
}
