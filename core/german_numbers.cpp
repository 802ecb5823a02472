/*
 * Turns floats and doubles into German text by filling a TNumberForm and handing it to NumberText.
 * The fixed-place form is the base: the shortened, angle and tuple texts are made from its result
 * by trimming or appending.
 */
#include "core/german_numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/number_text.h"

std::string GermanNumber(double value, int decimals) {
  TNumberForm form = kGermanNumber;
  form.kind = TNumberForm::Fixed;
  form.digits = std::clamp(decimals, 0, 17);
  return NumberText(value, form);
}

std::string GermanShort(double value, int decimals) {
  std::string text = GermanNumber(value, decimals);
  // Without a comma the zeros belong to the number: 100 at 0 decimals must not become 1.
  if (text.find(',') == std::string::npos) return text;
  while (text.back() == '0') text.pop_back();
  if (text.back() == ',') text.pop_back();
  return text;
}

std::string GermanShortest(float value) { return NumberText(value, kGermanNumber); }
std::string GermanShortest(double value) { return NumberText(value, kGermanNumber); }

std::string GermanTyped(double value) {
  if (std::abs(value) <= std::numeric_limits<float>::max()) return GermanShortest(static_cast<float>(value));
  return GermanShortest(value);
}

double AngleWithinCircle(double degrees) {
  // The inner fmod keeps the sign, so a full turn is added and the result reduced again: -126
  // becomes 234, while 594 becomes 234, then 594, then 234.
  const double within = std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0);
  return within == 0 ? 0.0 : within;  // never -0
}

std::string GermanAngle(double degrees, int decimals) { return GermanNumber(degrees, decimals) + "\u00b0"; }

std::string GermanTuple(const double* values, size_t count, int decimals, bool shortened) {
  std::string text = "(";
  for (size_t k = 0; k < count; ++k) {
    if (k > 0) text += "; ";
    text += shortened ? GermanShort(values[k], decimals) : GermanNumber(values[k], decimals);
  }
  return text + ")";
}
