#include "core/german_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {
std::string WithComma(std::string text) {
  std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

// NaN and the infinities in words; nothing for a finite value.
const char* NotFinite(double value) {
  if (std::isnan(value)) return "keine Zahl";
  if (std::isinf(value)) return value > 0 ? "unendlich" : "minus unendlich";
  return nullptr;
}

// Without a sign where every digit is zero.
std::string Unsigned0(std::string text) {
  if (!text.empty() && text[0] == '-' && text.find_first_of("123456789") == std::string::npos) text.erase(0, 1);
  return text;
}

template <class Float>
std::string Shortest(Float value) {
  if (const char* words = NotFinite(value)) return words;
  char text[64];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  if (ec != std::errc()) return "?";
  return WithComma(Unsigned0(std::string(text, end)));
}
}  // namespace

std::string GermanNumber(double value, int decimals) {
  if (const char* words = NotFinite(value)) return words;
  decimals = std::clamp(decimals, 0, 17);
  char text[400];  // the largest double in fixed form has 309 digits
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return "?";
  return WithComma(Unsigned0(std::string(text, end)));
}

std::string GermanShort(double value, int decimals) {
  std::string text = GermanNumber(value, decimals);
  if (text.find(',') == std::string::npos) return text;
  while (text.back() == '0') text.pop_back();
  if (text.back() == ',') text.pop_back();
  return text;
}

std::string GermanShortest(float value) { return Shortest(value); }
std::string GermanShortest(double value) { return Shortest(value); }

std::string GermanAngle(double degrees, int decimals) { return GermanNumber(degrees, decimals) + "\u00b0"; }

std::string GermanTuple(const double* values, size_t count, int decimals, bool shortened) {
  std::string text = "(";
  for (size_t k = 0; k < count; ++k) {
    if (k > 0) text += "; ";
    text += shortened ? GermanShort(values[k], decimals) : GermanNumber(values[k], decimals);
  }
  return text + ")";
}
