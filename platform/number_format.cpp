#include "platform/number_format.h"

#include <QLocale>
#include <charconv>

#include "platform/text1252.h"

const std::string& LocaleDecimalSeparator() {
  static const std::string separator = [] {
    const std::string s = Win1252(QLocale::system().decimalPoint().toStdString());
    return s.empty() ? std::string(".") : s;
  }();
  return separator;
}

std::string FormatTwoDecimals(long double value, const std::string& separator) {
  char buffer[64];
  // to_chars ignores the C locale, so the separator is always '.' here and is swapped
  // for the user's below.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  if (ec != std::errc()) return "?";
  std::string text(buffer, end);
  if (text == "-0.00") text = "0.00";
  const size_t point = text.find('.');
  if (point != std::string::npos) text.replace(point, 1, separator);
  return text;
}
