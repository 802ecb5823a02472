/*
 * Reads text as a signed 32-bit number in one pass from left to right, falls back to 0 where a
 * caller needs a number regardless, and steps such a number without wrapping round.
 */
#include "platform/spin_text.h"

#include <limits>

std::optional<int32_t> ParseSpinText(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  // One sign at most is consumed; in "+-5" the second reaches the digit loop and makes the text
  // none.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  unsigned base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == text.size()) return std::nullopt;  // no digits
  // The magnitude may reach 2^31 only for a negative number.
  const uint64_t limit = negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
  uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    unsigned digit;
    if (c >= '0' && c <= '9')
      digit = static_cast<unsigned>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = static_cast<unsigned>(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = static_cast<unsigned>(c - 'A' + 10);
    else
      return std::nullopt;
    magnitude = magnitude * base + digit;
    // Checked after each digit, so the magnitude is at most 2^31 before the next multiplication
    // and 64 bits suffice for text of any length.
    if (magnitude > limit) return std::nullopt;
  }
  // Negated in 64 bits because 2^31 has no positive int32_t: "-$80000000" gives -2147483648.
  return negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
}

int32_t ReadSpinText(std::string_view text) { return ParseSpinText(text).value_or(0); }

int32_t StepSpinValue(int32_t value, int steps) {
  // The sum is formed in 64 bits, as 2147483647 + 1 would overflow int32_t before the comparison.
  const int64_t next = static_cast<int64_t>(value) + steps;
  if (next > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (next < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(next);
}
