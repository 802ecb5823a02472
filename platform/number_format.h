// Numbers in the picture: fixed point with two decimals and the decimal separator of
// the user's locale (LC_ALL, LC_NUMERIC, LANG), a point where the locale gives none.
#pragma once

#include <string>

// The decimal separator of the user's locale as Windows-1252 text, "." where none.
const std::string& LocaleDecimalSeparator();

// Windows-1252 text of `value` rounded to hundredths with the given separator, e.g.
// "6.00", "6,00", "-1.00"; a value that rounds to zero never shows a minus sign.
std::string FormatTwoDecimals(long double value, const std::string& separator = LocaleDecimalSeparator());
