// libFuzzer target for the spin edits' text reading, checked against an independent
// reading of the rules: blanks, an optional sign, decimal digits or "$" and hex digits,
// nothing after, within the signed 32-bit range; anything else is no number and reads as 0.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <regex>
#include <string>

#include "platform/spin_text.h"

namespace {
std::optional<int32_t> Expected(const std::string& text) {
  static const std::regex kNumber("^[ \\t]*([+-]?)(\\$[0-9A-Fa-f]+|[0-9]+)$");
  std::smatch match;
  if (!std::regex_match(text, match, kNumber)) return std::nullopt;
  const bool negative = match[1] == "-";
  std::string digits = match[2];
  const int base = digits[0] == '$' ? 16 : 10;
  if (base == 16) digits.erase(0, 1);
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));  // leading zeros
  if (digits.size() > 10) return std::nullopt;
  const long long magnitude = std::stoll(digits, nullptr, base);
  const long long value = negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

void Check(bool ok, const std::string& text, int32_t got, int32_t want) {
  if (ok) return;
  std::fprintf(stderr, "\"%s\" read as %d, expected %d\n", text.c_str(), got, want);
  std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<int32_t> expected = Expected(text);
  const int32_t got = ReadSpinText(text);
  Check(got == expected.value_or(0), text, got, expected.value_or(0));
  Check(ParseSpinText(text).has_value() == expected.has_value(), text, got, expected.value_or(0));

  // Every int32 written in decimal reads back as itself.
  if (size >= 4) {
    int32_t value;
    std::memcpy(&value, data, sizeof value);
    const std::string decimal = std::to_string(value);
    Check(ReadSpinText(decimal) == value, decimal, ReadSpinText(decimal), value);
  }
  return 0;
}
