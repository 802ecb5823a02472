/*
 * Writes numbers as text in two steps: std::to_chars puts the digits into a local buffer in C's
 * form, then InForm swaps in the signs and separators of the chosen form. The floating-point
 * overloads share the template Written, which answers NaN and infinities first if the form wants
 * words; the integer overload goes straight to InForm.
 */
#include "core/number_text.h"

#include <charconv>
#include <cmath>

namespace {
// NaN and the infinities in German words; nothing for a finite value.
const char* Words(double value) {
  if (std::isnan(value)) return "keine Zahl";
  if (std::isinf(value)) return value > 0 ? "unendlich" : "minus unendlich";
  return nullptr;
}

// C's text of a number ([-]digits[.digits][e±digits]) in the form's signs.
std::string InForm(std::string text, const TNumberForm& form) {
  // The written digits decide, not the value: -0.004 with two fixed places arrives as "-0.00", has
  // no digit from 1 to 9 and becomes "0.00".
  if (form.unsignedZero && !text.empty() && text[0] == '-' && text.find_first_of("123456789") == std::string::npos)
    text.erase(0, 1);
  std::string out;
  size_t at = 0;
  if (!text.empty() && text[0] == '-') out = form.minus, at = 1;
  size_t whole = at;
  while (whole < text.size() && text[whole] >= '0' && text[whole] <= '9') ++whole;
  // Groups of three digits before the point, from four digits on.
  for (size_t k = at; k < whole; ++k) {
    out += text[k];
    const size_t left = whole - k - 1;
    // `left` counts the whole digits still to come: 1234567 gets a separator after the 1 (6 left)
    // and the 4 (3 left), none after the 7.
    if (!form.group.empty() && whole - at >= 4 && left > 0 && left % 3 == 0) out += form.group;
  }
  // An exponent's minus takes the form's sign too; its plus and the letters of "inf" or "nan" pass
  // unchanged.
  for (size_t k = whole; k < text.size(); ++k) {
    if (text[k] == '.')
      out += form.point;
    else if (text[k] == 'e')
      out += form.exponent;
    else if (text[k] == '-')
      out += form.minus;
    else
      out += text[k];
  }
  return out;
}

template <class Number>
std::string Written(Number value, const TNumberForm& form) {
  if (form.words)
    if (const char* words = Words(static_cast<double>(value))) return words;
  char text[5000];  // the largest long double in fixed form has 4933 digits
  std::to_chars_result result{};
  switch (form.kind) {
    case TNumberForm::Shortest:
      result = std::to_chars(text, text + sizeof text, value);
      break;
    case TNumberForm::Fixed:
      result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, form.digits);
      break;
    case TNumberForm::Significant:
      result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, form.digits);
      break;
  }
  // Reached when the text does not fit the buffer, as with very many fixed places.
  if (result.ec != std::errc()) return form.words ? "?" : "";
  // to_chars writes no terminating zero, so result.ptr marks the end.
  return InForm(std::string(text, result.ptr), form);
}
}  // namespace

std::string NumberText(double value, const TNumberForm& form) { return Written(value, form); }
std::string NumberText(float value, const TNumberForm& form) { return Written(value, form); }
std::string NumberText(long double value, const TNumberForm& form) { return Written(value, form); }

// The form's kind, digits and words play no part here.
std::string NumberText(long long value, const TNumberForm& form) {
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return ec == std::errc() ? InForm(std::string(text, end), form) : std::string();
}

std::string FormatTwoDecimals(long double value, const std::string& separator) {
  TNumberForm form;
  form.kind = TNumberForm::Fixed, form.digits = 2, form.point = separator, form.unsignedZero = true;
  return NumberText(value, form);
}
